"""The search read literally, in plain Python: an independent answer for the tests."""

MAX_INT = 2**63 - 1


def min_dist(values, n, x, y):
    """Scans every pair (i, j), i < j < n, reading values[i], then values[j] only when values[i]
    holds x or y, as the search's contract does; raises IndexError at the first read past the
    end. Values compare as Python ints."""
    best = MAX_INT
    for i in range(max(n, 0)):
        if i + 1 >= n:
            break  # no pair starts here, so nothing is read
        if i >= len(values):
            raise IndexError(i)
        here = values[i]
        if here != x and here != y:
            continue  # neither clause reads values[j]
        for j in range(i + 1, n):
            if j >= len(values):
                raise IndexError(j)
            there = values[j]
            if (here == x and there == y) or (here == y and there == x):
                best = min(best, j - i)
    return best
