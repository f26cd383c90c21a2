import dask.array as da
import numpy as np
import pytest
from distributed import Client, LocalCluster

import mindist
import mindist.dask


def test_dask_search_on_a_cluster_of_two_worker_processes():
    rng = np.random.default_rng(7)
    # Each value at about ten positions, so that the nearest pair depends on the chunks' order.
    whole = rng.integers(0, 200, size=2000, dtype=np.int16)
    whole[-1] = 1000  # in a one-element chunk at the end, the only one
    # Unequal chunks, one-element ones among them, and a strided view whose chunks are too.
    chunks = (1, 1, 5, 1, 300, 2, 1, 689, 1000)
    darr = da.from_array(whole, chunks=(chunks,))
    cases = [
        (darr, whole, 3, 5, None),
        (darr, whole, 1000, 7, 2),
        (darr, whole, 4, 4, 3),
        (darr, whole, 7, 3, None),
        (darr[::3], whole[::3], 1, 2, 2),
    ]
    with LocalCluster(
        n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None
    ) as cluster, Client(cluster):
        for arr, values, x, y, split_every in cases:
            lazy = mindist.dask.min_dist_one_pass(arr, x, y, split_every=split_every)
            assert isinstance(lazy, da.Array)
            want = mindist.min_dist_one_pass(np.ascontiguousarray(values), len(values), x, y)
            assert lazy.compute() == want, (x, y, split_every)
        with pytest.raises(TypeError, match="dtype float64"):
            mindist.dask.min_dist_one_pass(darr.astype(float), 3, 5)
