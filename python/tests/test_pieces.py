import pickle

import numpy as np
from hypothesis import given, settings
from hypothesis import strategies as st

import mindist
import oracle
from mindist import MAX_INT, Summary

DTYPES = ["int8", "uint8", "int16", "uint16", "int32", "uint32", "int64", "uint64"]


@st.composite
def pieces(draw):
    """A sequence of small values cut into pieces, each of its own dtype, and x and y."""
    values = draw(st.lists(st.integers(0, 5), max_size=200))
    cuts = sorted(draw(st.lists(st.integers(0, len(values)), max_size=12)))
    bounds = [0, *cuts, len(values)]
    parts = [
        np.array(values[a:b], dtype=draw(st.sampled_from(DTYPES)))
        for a, b in zip(bounds, bounds[1:])
    ]
    x = draw(st.integers(-1, 6))
    y = draw(st.integers(-1, 6))
    return values, parts, x, y


def grouped(draw, summaries):
    """The summaries combined in order, in a grouping drawn at random."""
    if len(summaries) == 1:
        return summaries[0]
    cut = draw(st.integers(1, len(summaries) - 1))
    return mindist.combine(grouped(draw, summaries[:cut]), grouped(draw, summaries[cut:]))


@settings(deadline=None, max_examples=300)
@given(pieces(), st.data())
def test_pickled_summaries_combined_in_any_grouping_are_the_wholes(case, data):
    values, parts, x, y = case
    summaries = [pickle.loads(pickle.dumps(mindist.summarize(p, x, y))) for p in parts]
    whole = grouped(data.draw, summaries)
    assert whole == mindist.summarize(np.array(values, dtype=np.int64), x, y)
    assert mindist.answer(whole) == oracle.min_dist(values, len(values), x, y)
    assert mindist.combine(Summary(), whole) == whole == mindist.combine(whole, Summary())


@settings(deadline=None, max_examples=300)
@given(pieces())
def test_a_stream_fed_pieces_answers_for_the_whole(case):
    values, parts, x, y = case
    stream = mindist.Stream(x, y)
    assert stream.answer() == MAX_INT and stream.summary == Summary()
    for part in parts:
        stream.append(part)
    assert stream.answer() == oracle.min_dist(values, len(values), x, y)
    assert stream.summary == mindist.summarize(values, x, y)


def test_summary_fields_equality_repr_and_pickle():
    s = mindist.summarize(np.array([3, 5, 6, 3], dtype=np.int16), 3, 6)
    fields = (s.length, s.first_x, s.first_y, s.x_to_end, s.y_to_end, s.min_dist)
    assert fields == (4, 0, 2, 1, 2, 1)
    assert repr(s) == "Summary(length=4, first_x=0, first_y=2, x_to_end=1, y_to_end=2, min_dist=1)"
    assert eval(repr(s), {"Summary": Summary}) == s
    assert pickle.loads(pickle.dumps(s)) == s and hash(pickle.loads(pickle.dumps(s))) == hash(s)
    assert s != Summary(4, 0, 2, 1, 2, 2) and s != (4, 0, 2, 1, 2, 1)
    assert Summary() == Summary(0, MAX_INT, MAX_INT, MAX_INT, MAX_INT, MAX_INT)
    assert mindist.answer(Summary()) == MAX_INT


def test_summaries_refuse_what_they_cannot_hold():
    for call in [lambda: Summary(length=-1), lambda: mindist.combine(Summary(), 1),
                 lambda: mindist.answer((0, 0))]:
        try:
            call()
        except (TypeError, ValueError):
            continue
        raise AssertionError("accepted")
