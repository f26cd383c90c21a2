import array
import pathlib
import subprocess
import sys

import numpy as np
import pytest
from hypothesis import given, settings
from hypothesis import strategies as st

import mindist
import oracle

DTYPES = ["int8", "uint8", "int16", "uint16", "int32", "uint32", "int64", "uint64"]
SEARCHES = [
    mindist.min_dist,
    mindist.min_dist_one_pass,
    lambda *a: mindist.min_dist_one_pass(*a, parallel=True),
]


def limits(dtype):
    info = np.iinfo(dtype)
    return int(info.min), int(info.max)


@st.composite
def cases(draw, max_length=300):
    """A dtype, a slice of an array of it at an offset inside a 64-byte line, and x and y drawn
    from values near the dtype's limits and beyond them."""
    dtype = draw(st.sampled_from(DTYPES))
    low, high = limits(dtype)
    near = [low, low + 1, 0, 1, high - 1, high]
    beyond = [low - 1, high + 1, -(2**63) - 1, 2**64, 2**70]
    # Any length, or one beside a multiple of the kernels' 16- and 64-byte blocks.
    edges = [k * 16 + d for k in range(1, 18) for d in (-1, 0, 1)]
    edges = [e for e in edges if e <= max_length]
    length = draw(st.integers(0, max_length) | st.sampled_from(edges))
    offset = draw(st.integers(0, 64 // np.dtype(dtype).itemsize - 1))
    pool = draw(st.lists(st.sampled_from(near), min_size=2, max_size=4, unique=True))
    values = draw(st.lists(st.sampled_from(pool), min_size=length, max_size=length))
    backing = np.zeros(offset + length, dtype=dtype)
    backing[offset:] = values
    x = draw(st.sampled_from(pool + beyond))
    y = draw(st.sampled_from(pool + beyond))
    return backing[offset:], values, x, y


@settings(deadline=None, max_examples=300)
@given(cases())
def test_every_search_matches_the_oracle(case):
    arr, values, x, y = case
    want = oracle.min_dist(values, len(values), x, y)
    for search in SEARCHES:
        assert search(arr, len(arr), x, y) == want


def outcome(search, *args):
    try:
        return search(*args)
    except IndexError as error:
        return ("IndexError", str(error))


@settings(deadline=None, max_examples=200)
@given(cases(max_length=40))
def test_counts_past_the_end_raise_exactly_where_the_contract_stops(case):
    arr, values, x, y = case
    length = len(values)
    stop = ("IndexError", f"index out of range: position {length}, length {length}")
    for n in [*range(-2, length + 4), 2**63 - 1, 2**63, 2**80, -(2**63), -(2**80)]:
        try:
            want = oracle.min_dist(values, min(n, length + 2), x, y)
        except IndexError:
            want = stop
        for search in SEARCHES:
            assert outcome(search, arr, n, x, y) == want, n


@pytest.mark.parametrize(
    "name, arr",
    [
        ("numpy int64", np.array([7, -1, 4, 7, 9, -1])),
        ("slice with step 1", np.array([0, 7, -1, 4, 7, 9, -1, 0])[1:7]),
        ("array.array", array.array("q", [7, -1, 4, 7, 9, -1])),
        ("array.array of int", array.array("i", [7, -1, 4, 7, 9, -1])),
        ("memoryview", memoryview(array.array("h", [7, -1, 4, 7, 9, -1]))),
        ("list (copied)", [7, -1, 4, 7, 9, -1]),
        ("tuple (copied)", (7, -1, 4, 7, 9, -1)),
        ("little-endian int32", np.array([7, -1, 4, 7, 9, -1], dtype="<i4")),
        ("read-only", np.frombuffer(np.array([7, -1, 4, 7, 9, -1]).tobytes(), dtype=np.int64)),
    ],
)
def test_accepted_sequences(name, arr):
    assert mindist.min_dist(arr, 6, 7, -1) == 1, name
    assert mindist.min_dist_one_pass(arr, 6, -1, 9) == 1, name


def test_bytes_and_unsigned_values_compare_as_numbers():
    assert mindist.min_dist(b"\x07\xff\x04", 3, 7, 255) == 1
    assert mindist.min_dist(b"\x07\xff\x04", 3, 7, -1) == mindist.MAX_INT
    top = np.array([2**64 - 1, 5, 2**63], dtype=np.uint64)
    assert mindist.min_dist_one_pass(top, 3, 2**64 - 1, 2**63) == 2
    assert mindist.min_dist_one_pass(top, 3, -1, 5) == mindist.MAX_INT
    assert mindist.min_dist([2**64 - 1, 3], 2, 2**64 - 1, 3) == 1  # copied as uint64


@pytest.mark.parametrize(
    "arr, error, words",
    [
        (np.array([1.0, 2.0]), TypeError, "dtype float64"),
        (np.array([True, False]), TypeError, "dtype bool"),
        (np.array([1, 2], dtype=object), TypeError, "dtype object"),
        (np.array([1j]), TypeError, "dtype complex128"),
        (np.array(["2020-01-01"], dtype="M8[D]"), TypeError, "dtype datetime64[D]"),
        (np.array([1, 2], dtype=">i4"), TypeError, "dtype >i4"),
        (array.array("d", [1.0]), TypeError, "format 'd'"),
        ("text", TypeError, "not str"),
        (None, TypeError, "not NoneType"),
        ([1, 2.0], TypeError, "must be ints, not float"),
        ([1, True], TypeError, "must be ints, not bool"),
        ([2**64], OverflowError, "outside both int64 and uint64"),
        ([-1, 2**63], OverflowError, "outside int64 and outside uint64"),
        (np.arange(8)[::2], ValueError, "np.ascontiguousarray"),
        (np.arange(8)[::-1], ValueError, "np.ascontiguousarray"),
        (np.zeros((2, 2), dtype=np.int64), ValueError, "1-D"),
    ],
)
def test_refused_sequences(arr, error, words):
    for call in [
        lambda: mindist.min_dist(arr, 2, 1, 2),
        lambda: mindist.min_dist_one_pass(arr, 2, 1, 2, parallel=True),
        lambda: mindist.summarize(arr, 1, 2),
        lambda: mindist.Stream(1, 2).append(arr),
    ]:
        with pytest.raises(error) as raised:
            call()
        assert words in str(raised.value) and "\n" not in str(raised.value)


def test_refused_arguments():
    arr = np.array([1, 2])
    with pytest.raises(TypeError):
        mindist.min_dist(arr, 2.0, 1, 2)
    with pytest.raises(TypeError):
        mindist.min_dist(arr, 2, 1.5, 2)
    with pytest.raises(TypeError):
        mindist.min_dist(arr, 2, 1)
    with pytest.raises(TypeError):
        mindist.min_dist_one_pass(arr, 2, 1, 2, threads=2)
    assert mindist.min_dist(arr, np.int64(2), np.int8(1), np.uint64(2)) == 1


def test_version_and_constant():
    assert mindist.MAX_INT == 2**63 - 1
    assert mindist.__version__.count(".") == 2


def test_readme_example(capsys):
    readme = (pathlib.Path(__file__).parents[2] / "README.md").read_text()
    section = readme.split("\n## From Python\n", 1)[1].split("\n## ", 1)[0]
    example = section.split("```python\n", 1)[1].split("```", 1)[0]
    exec(compile(example, "README.md", "exec"), {})
    assert capsys.readouterr().out == "index out of range: position 6, length 6\n"


@pytest.mark.parametrize("dtype", ["int8", "uint64"])
def test_the_parallel_search_of_long_arrays_is_the_one_pass(dtype):
    # From 4 MiB of elements the parallel search cuts the count into pieces for the threads.
    n = (5 << 20) // np.dtype(dtype).itemsize
    rng = np.random.default_rng(3)
    a = np.zeros(n + 100, dtype=dtype)
    a[rng.integers(0, n + 100, 40)] = 3
    a[rng.integers(0, n + 100, 40)] = 6
    for count in [n, n + 57, (4 << 20) // np.dtype(dtype).itemsize]:
        for x, y in [(3, 6), (6, 6), (3, 0)]:
            want = mindist.min_dist_one_pass(a, count, x, y)
            assert mindist.min_dist_one_pass(a, count, x, y, parallel=True) == want


def test_import_mindist_imports_neither_dask_nor_numpy():
    check = "import sys, mindist; print(sorted({'dask', 'numpy'} & set(sys.modules)))"
    run = subprocess.run([sys.executable, "-c", check], capture_output=True, text=True, check=True)
    assert run.stdout == "[]\n"
