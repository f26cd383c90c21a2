"""min_dist_one_pass over a 1-D Dask array, whatever its chunks.

Each chunk is summarised where it lies, on its worker; the summaries travel (they pickle) and are
combined in order, as a tree, by Dask's own reduction. Only this module imports Dask.
"""

import functools
import operator
from typing import Any, Optional, SupportsIndex

import dask.array as da
import numpy as np

import mindist


def _one(summary: mindist.Summary) -> np.ndarray:
    # A reduction's intermediate: a 1-element object array, which Dask concatenates in order.
    out = np.empty(1, dtype=object)
    out[0] = summary
    return out


# Each step is called once on empty arrays with computing_meta=True, for the type of its result,
# which Dask then takes as int64: there it returns an empty int64 array.
_META = np.empty(0, dtype=np.int64)


def _chunk(block: np.ndarray, x: int, y: int, computing_meta: bool = False, **_: Any) -> np.ndarray:
    if computing_meta:
        return _META
    # np.ascontiguousarray copies only a chunk that is a strided view.
    return _one(mindist.summarize(np.ascontiguousarray(block), x, y))


def _joined(summaries: np.ndarray) -> mindist.Summary:
    return functools.reduce(mindist.combine, summaries.ravel(), mindist.Summary())


def _combine(summaries: np.ndarray, computing_meta: bool = False, **_: Any) -> np.ndarray:
    return _META if computing_meta else _one(_joined(summaries))


def _aggregate(summaries: np.ndarray, computing_meta: bool = False, **_: Any) -> np.ndarray:
    if computing_meta:
        return _META
    return np.array(mindist.answer(_joined(summaries)), dtype=np.int64)


def min_dist_one_pass(
    darr: da.Array, x: SupportsIndex, y: SupportsIndex, split_every: Optional[int] = None
) -> da.Array:
    """Returns a lazy 0-d Dask array whose compute() is mindist.min_dist_one_pass(a, len(a), x, y)
    of the whole array a.

    Each chunk is summarised on its worker with mindist.summarize; the summaries are combined in
    order with mindist.combine, split_every at a time (Dask's default when None), as Dask
    reduces. The element type is checked here: one mindist cannot search raises TypeError now,
    not at compute(); darr must be 1-D (ValueError).
    """
    if darr.ndim != 1:
        raise ValueError(f"mindist.dask: the array must be 1-D, not of {darr.ndim} dimensions")
    mindist.summarize(np.empty(0, dtype=darr.dtype), x, y)
    x, y = operator.index(x), operator.index(y)
    return da.reduction(
        darr,
        functools.partial(_chunk, x=x, y=y),
        _aggregate,
        combine=_combine,
        axis=0,
        dtype=np.int64,
        split_every=split_every,
        concatenate=True,
        meta=np.empty((), dtype=np.int64),
        name="mindist-min-dist-one-pass",
    )
