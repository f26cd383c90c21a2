"""Smallest distance, counted in positions, between two values in a sequence of integers.

min_dist(arr, n, x, y) is the smallest j - i over positions i < j < n where one of arr[i],
arr[j] equals x and the other y; MAX_INT when there is none. min_dist_one_pass gives the same in
one pass. summarize, combine, answer and Stream search a sequence in pieces; mindist.dask
searches a Dask array on its workers. Any 1-D contiguous buffer of 8- to 64-bit integers (numpy
arrays, array.array, memoryview, bytes) is searched where it lies, with the GIL released.
"""

from mindist._mindist import (
    MAX_INT,
    Stream,
    Summary,
    __version__,
    answer,
    combine,
    min_dist,
    min_dist_one_pass,
    summarize,
)

__all__ = [
    "MAX_INT",
    "Stream",
    "Summary",
    "__version__",
    "answer",
    "combine",
    "min_dist",
    "min_dist_one_pass",
    "summarize",
]
