// Other ways of answering the minimum-distance question, to check the searches against: a one-pass
// oracle, a different algorithm from minDist's pairwise scan (the same as the one-pass search's
// step, so the one-pass search's independent check is its agreement with minDist on the same
// case), and the reads the literal pairwise loop makes.
#ifndef MINDIST_TESTS_ORACLE_HPP_
#define MINDIST_TESTS_ORACLE_HPP_

#include <algorithm>
#include <cstddef>
#include <mindist/search.hpp>

#include "../bench/literal.hpp"

namespace mindist_test {

// One pass over the first `n` positions of `arr`, remembering where `x` and `y` were last seen:
// the closest earlier partner of any position is the last one seen before it. Needs
// `n <= arr.size()`; a non-positive `n` examines nothing.
[[nodiscard]] inline mindist::Integer OracleMinDist(mindist::Sequence arr, mindist::Integer n,
                                                    mindist::Integer x, mindist::Integer y) {
  mindist::Integer best = mindist::MaxInt;
  mindist::Integer last_x = -1;
  mindist::Integer last_y = -1;
  for (mindist::Integer pos = 0; pos < n; ++pos) {
    const mindist::Integer value = arr[static_cast<std::size_t>(pos)];
    if (value == x && last_y >= 0) best = std::min(best, pos - last_y);
    if (value == y && last_x >= 0) best = std::min(best, pos - last_x);
    if (value == x) last_x = pos;
    if (value == y) last_y = pos;
  }
  return best;
}

// Whether the pairwise scan, taken literally (LiteralPairwise: every pair `i < j < n` in order,
// `arr[i]` read, and `arr[j]` read only once `arr[i]` has matched the value beside it in
// `arr[i] == x && arr[j] == y` or `arr[i] == y && arr[j] == x`), would read a position outside
// `arr`. Meant for small `n`.
[[nodiscard]] inline bool OracleReadsPastTheEnd(mindist::Sequence arr, mindist::Integer n,
                                                mindist::Integer x, mindist::Integer y) {
  bool past_the_end = false;
  auto at = [arr, &past_the_end](mindist::Integer pos) -> mindist::Integer {
    if (pos < static_cast<mindist::Integer>(arr.size())) return arr[static_cast<std::size_t>(pos)];
    past_the_end = true;
    return 0;  // whatever follows, the answer is already known
  };
  (void)mindist_bench::LiteralPairwise(at, n, x, y);
  return past_the_end;
}

}  // namespace mindist_test

#endif  // MINDIST_TESTS_ORACLE_HPP_
