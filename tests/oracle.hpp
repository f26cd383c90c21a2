// An independent way of answering the minimum-distance question, for checking `minDist` against.
#ifndef MINDIST_TESTS_ORACLE_HPP_
#define MINDIST_TESTS_ORACLE_HPP_

#include <algorithm>

#include "search.hpp"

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

}  // namespace mindist_test

#endif  // MINDIST_TESTS_ORACLE_HPP_
