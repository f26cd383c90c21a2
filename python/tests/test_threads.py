import threading
import time

import numpy as np

import mindist

CALLS = {
    "min_dist": lambda a: mindist.min_dist(a, len(a), 3, 6),
    "min_dist_one_pass": lambda a: mindist.min_dist_one_pass(a, len(a), 3, 6),
    "summarize": lambda a: mindist.summarize(a, 3, 6),
    "Stream.append": lambda a: mindist.Stream(3, 6).append(a),
}


def longest_pause(stamps, start, end):
    """The longest time within [start, end] in which the stamps show no progress."""
    inside = [start, *(t for t in stamps if start < t < end), end]
    return max(b - a for a, b in zip(inside, inside[1:]))


def test_two_searches_overlap_while_this_thread_runs():
    """Two threads each search their own array, at once, while this thread keeps running Python.
    With the GIL held through a search, this thread would stand still for the whole of it."""
    # Until written, np.zeros's pages are all the kernel's one zero page: 2 GiB each to read, at
    # tens of milliseconds a pass, in next to no memory.
    arrays = [np.zeros(1 << 31, dtype=np.int8) for _ in range(2)]
    for name, call in CALLS.items():
        # A loaded machine may stall this thread too: the best of three tries counts.
        tries = [overlap_and_pause(call, arrays) for _ in range(3)]
        assert any(o > 0.005 and p < o / 2 for o, p in tries), f"{name}: {tries}"


def overlap_and_pause(call, arrays):
    """Runs `call` on each array in a thread of its own; returns how long the two calls overlapped
    and this thread's longest pause meanwhile."""
    spans = {}

    def run(k):
        start = time.perf_counter()
        call(arrays[k])
        spans[k] = (start, time.perf_counter())

    threads = [threading.Thread(target=run, args=(k,)) for k in range(2)]
    stamps = []
    for thread in threads:
        thread.start()
    while any(thread.is_alive() for thread in threads):
        stamps.append(time.perf_counter())
    for thread in threads:
        thread.join()
    start = max(s for s, _ in spans.values())
    end = min(e for _, e in spans.values())
    return end - start, longest_pause(stamps, start, end) if end > start else 0.0
