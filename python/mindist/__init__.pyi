from array import array
from typing import Any, Final, SupportsIndex, Union

import numpy as np
import numpy.typing as npt

# What the searches take: a 1-D contiguous buffer of 8- to 64-bit integers, searched where it
# lies, or a list or tuple of ints, copied.
Sequence = Union[
    npt.NDArray[np.integer[Any]],
    "array[int]",
    bytes,
    bytearray,
    memoryview,
    list[int],
    tuple[int, ...],
]

MAX_INT: Final[int]
__version__: Final[str]

def min_dist(arr: Sequence, n: SupportsIndex, x: SupportsIndex, y: SupportsIndex, /) -> int: ...
def min_dist_one_pass(
    arr: Sequence,
    n: SupportsIndex,
    x: SupportsIndex,
    y: SupportsIndex,
    /,
    *,
    parallel: bool = ...,
) -> int: ...

class Summary:
    def __init__(
        self,
        length: int = ...,
        first_x: int = ...,
        first_y: int = ...,
        x_to_end: int = ...,
        y_to_end: int = ...,
        min_dist: int = ...,
    ) -> None: ...
    @property
    def length(self) -> int: ...
    @property
    def first_x(self) -> int: ...
    @property
    def first_y(self) -> int: ...
    @property
    def x_to_end(self) -> int: ...
    @property
    def y_to_end(self) -> int: ...
    @property
    def min_dist(self) -> int: ...
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...

def summarize(piece: Sequence, x: SupportsIndex, y: SupportsIndex, /) -> Summary: ...
def combine(left: Summary, right: Summary, /) -> Summary: ...
def answer(summary: Summary, /) -> int: ...

class Stream:
    def __init__(self, x: SupportsIndex, y: SupportsIndex) -> None: ...
    def append(self, piece: Sequence, /) -> None: ...
    def answer(self) -> int: ...
    @property
    def summary(self) -> Summary: ...
