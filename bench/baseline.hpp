// The yardstick for the search's speed: the pairwise scan written out literally, every read of the
// sequence checked on its own. Benchmarks and instruction counts compare minDist against it.
#ifndef MINDIST_BENCH_BASELINE_HPP_
#define MINDIST_BENCH_BASELINE_HPP_

#include <cstdio>
#include <cstdlib>
#include <mindist/search.hpp>

namespace mindist_bench {

using mindist::Integer;
using mindist::Sequence;

// Reads arr[pos], or stops the process if `pos` is outside `arr`.
inline Integer CheckedRead(Sequence arr, Integer pos) noexcept {
  if (pos < 0 || pos >= static_cast<Integer>(arr.size())) {
    (void)std::fputs("baseline: index out of range\n", stderr);
    std::abort();
  }
  return arr[static_cast<std::size_t>(pos)];
}

[[nodiscard]] inline Integer BaselineMinDist(Sequence arr, Integer n, Integer x,
                                             Integer y) noexcept {
  Integer min_dist = mindist::MaxInt;
  for (Integer i = 0; i < n; ++i) {
    for (Integer j = i + 1; j < n; ++j) {
      if ((CheckedRead(arr, i) == x && CheckedRead(arr, j) == y) ||
          (CheckedRead(arr, i) == y && CheckedRead(arr, j) == x)) {
        const Integer distance = mindist::Abs(i - j);
        if (distance < min_dist) min_dist = distance;
      }
    }
  }
  return min_dist;
}

}  // namespace mindist_bench

#endif  // MINDIST_BENCH_BASELINE_HPP_
