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
    """Two threads each search their own array; this thread keeps running Python meanwhile. With
    the GIL held through a search, the two would not overlap and this thread would stand still
    for the whole of each."""
    # Until written, np.zeros's pages are all the kernel's one zero page: 4 GiB each to read, at
    # tens of milliseconds a pass, in next to no memory.
    arrays = [np.zeros(1 << 32, dtype=np.int8) for _ in range(2)]
    for name, call in CALLS.items():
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
        assert end - start > 0.005, f"{name}: the two searches did not overlap"
        assert longest_pause(stamps, start, end) < (end - start) / 2, name
