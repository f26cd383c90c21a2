"""The Python module's benchmark: min_dist_one_pass against the numpy idiom, the cost of a call on
16 elements (against numpy's own a == x and a pybind11 binding), and the Dask search on 1 to 4
worker processes. The timed runs of the things compared are interleaved, repetition by
repetition, and each figure is the median of its repetitions.

Usage: /usr/bin/python3 python/bench.py BUILD_DIR/python [--smoke]
(--smoke: tiny sizes, to see that it runs.)
"""

import itertools
import statistics
import sys
import time

sys.path.insert(0, sys.argv[1])
SMOKE = "--smoke" in sys.argv

import numpy as np  # noqa: E402

import mindist  # noqa: E402

MAX_INT = mindist.MAX_INT


def numpy_idiom(a, x, y):
    """The smallest distance between x and y as numpy users write it: the positions of each, and
    for each x its nearest y on either side by a binary search."""
    ix = np.flatnonzero(a == x)
    if x == y:
        return int(np.diff(ix).min()) if len(ix) > 1 else MAX_INT
    iy = np.flatnonzero(a == y)
    if len(ix) == 0 or len(iy) == 0:
        return MAX_INT
    k = np.searchsorted(iy, ix)
    after = iy[np.minimum(k, len(iy) - 1)] - ix
    before = ix - iy[np.maximum(k - 1, 0)]
    nearest = np.minimum(np.where(k < len(iy), after, MAX_INT), np.where(k > 0, before, MAX_INT))
    return int(nearest.min())


def interleaved(calls, repetitions, inner=1):
    """Runs each call `inner` times per repetition, the calls in turn; returns each one's median
    seconds per run."""
    times = {name: [] for name in calls}
    for _ in range(repetitions):
        for name, call in calls.items():
            start = time.perf_counter()
            for _ in range(inner):
                call()
            times[name].append((time.perf_counter() - start) / inner)
    return {name: statistics.median(t) for name, t in times.items()}


def long_arrays():
    n = 10_000 if SMOKE else 10_000_000
    rng = np.random.default_rng(1)
    cases = []
    for dtype in ["int64", "int8"]:
        cases.append((f"random 0..15, {dtype}", rng.integers(0, 16, n).astype(dtype), 3, 6))
        cases.append((f"alternating, {dtype}", np.resize(np.array([3, 6], dtype=dtype), n), 3, 6))
    print(f"## min_dist_one_pass against the numpy idiom, n = {n:,} (medians of 15, interleaved)\n")
    print("| input | numpy idiom (ms) | min_dist_one_pass (ms) | speed-up |")
    print("|---|---:|---:|---:|")
    for name, a, x, y in cases:
        want = numpy_idiom(a, x, y)
        assert mindist.min_dist_one_pass(a, len(a), x, y) == want, name
        t = interleaved(
            {
                "idiom": lambda: numpy_idiom(a, x, y),
                "mindist": lambda: mindist.min_dist_one_pass(a, len(a), x, y),
            },
            repetitions=3 if SMOKE else 15,
        )
        print(
            f"| {name} | {t['idiom'] * 1e3:.2f} | {t['mindist'] * 1e3:.3f} |"
            f" {t['idiom'] / t['mindist']:.0f}× |"
        )
    print()


def short_calls():
    a = np.array([3, 5, 4, 2, 6, 5, 6, 6, 5, 4, 8, 3, 1, 1, 2, 9], dtype=np.int64)
    calls = {
        "mindist.min_dist_one_pass (CPython API)": lambda: mindist.min_dist_one_pass(a, 16, 3, 6),
        "mindist.min_dist": lambda: mindist.min_dist(a, 16, 3, 6),
        "mindist.summarize": lambda: mindist.summarize(a, 3, 6),
        "numpy a == x": lambda: a == 3,
    }
    try:
        import _pybind11_probe

        assert _pybind11_probe.min_dist_one_pass(a, 16, 3, 6) == 4
        calls["one pass bound with pybind11"] = lambda: _pybind11_probe.min_dist_one_pass(
            a, 16, 3, 6
        )
    except ImportError:
        print("(no pybind11 probe: pybind11-dev was not found at the configure)\n")
    inner = 1000 if SMOKE else 100_000
    t = interleaved(calls, repetitions=3 if SMOKE else 21, inner=inner)
    print(f"## A call on a 16-element int64 array (ns per call, medians of 21 × {inner:,})\n")
    print("| call | ns |")
    print("|---|---:|")
    for name, seconds in t.items():
        print(f"| {name} | {seconds * 1e9:.0f} |")
    print()


def dask_scaling():
    import dask.array as da
    from distributed import Client, LocalCluster, get_task_stream

    import mindist.dask

    size = 1 << (20 if SMOKE else 30)
    chunk = 1 << (16 if SMOKE else 24)
    chunks = size // chunk

    seeds = itertools.count()

    def search():
        # Generated on the workers, chunk by chunk, from a new seed each time: a graph of new keys,
        # whose results no worker still holds from the run before.
        state = da.random.RandomState(next(seeds))
        arr = state.randint(0, 16, size=size, chunks=chunk, dtype=np.int8)
        return mindist.dask.min_dist_one_pass(arr, 3, 6).compute()

    # In this process, for comparison: one chunk's generation and summary.
    block = np.random.RandomState(5).randint(0, 16, size=chunk, dtype=np.int8)
    local = interleaved(
        {
            "generate": lambda: np.random.RandomState(5).randint(0, 16, size=chunk, dtype=np.int8),
            "summarize": lambda: mindist.summarize(block, 3, 6),
        },
        repetitions=5,
    )
    print(
        f"## Dask: 2^{size.bit_length() - 1} int8 in {chunks} chunks of 2^{chunk.bit_length() - 1},"
        " generated on the workers (medians of 5)\n"
    )
    print(
        f"In this process, one chunk: generated in {local['generate'] * 1e3:.1f} ms, summarised in"
        f" {local['summarize'] * 1e3:.2f} ms.\n"
    )
    print("| workers | search (s) | speed-up | in tasks (s) | summarising (s) | Dask's share (s) |")
    print("|---:|---:|---:|---:|---:|---:|")
    first = None
    for workers in [1, 2] if SMOKE else [1, 2, 3, 4]:
        with LocalCluster(
            n_workers=workers, threads_per_worker=1, processes=True, dashboard_address=None
        ) as cluster, Client(cluster) as client:
            assert search() == 1
            t = interleaved({"search": search}, repetitions=3 if SMOKE else 5)
            # One more run, with the workers' record of each task's compute time.
            with get_task_stream(client) as stream:
                start = time.perf_counter()
                search()
                wall = time.perf_counter() - start
        busy = sum(
            part["stop"] - part["start"]
            for task in stream.data
            for part in task["startstops"]
            if part["action"] == "compute"
        )
        first = first or t["search"]
        print(
            f"| {workers} | {t['search']:.2f} | {first / t['search']:.2f}× |"
            f" {busy / workers:.2f} |"
            f" {local['summarize'] * chunks / workers:.3f} | {wall - busy / workers:.2f} |"
        )
    print(
        "\nIn tasks: the compute time of every task in Dask's task stream of one more run, per"
        " worker (Dask fuses each chunk's generation and summary into one task); summarising: the"
        " summaries' part of it, from the time of one in this process; Dask's share: that run's"
        " wall time less the time in tasks."
    )


if __name__ == "__main__":
    long_arrays()
    short_calls()
    dask_scaling()
