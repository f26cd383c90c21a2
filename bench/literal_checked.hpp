// The yardstick for the search's speed: the literal pairwise loop with every read of the sequence
// checked on its own. Benchmarks (literal_checked) and instruction counts compare minDist with it.
#ifndef MINDIST_BENCH_LITERAL_CHECKED_HPP_
#define MINDIST_BENCH_LITERAL_CHECKED_HPP_

#include <cstdio>
#include <cstdlib>
#include <mindist/search.hpp>

#include "literal.hpp"

namespace mindist_bench {

// LiteralPairwise over `arr`, each read stopping the process if its position is outside `arr`.
[[nodiscard]] inline mindist::Integer LiteralCheckedMinDist(mindist::Sequence arr,
                                                            mindist::Integer n, mindist::Integer x,
                                                            mindist::Integer y) noexcept {
  auto checked_read = [arr](mindist::Integer pos) {
    if (pos < 0 || pos >= static_cast<mindist::Integer>(arr.size())) {
      (void)std::fputs("literal_checked: index out of range\n", stderr);
      std::abort();
    }
    return arr[static_cast<std::size_t>(pos)];
  };
  return LiteralPairwise(checked_read, n, x, y);
}

}  // namespace mindist_bench

#endif  // MINDIST_BENCH_LITERAL_CHECKED_HPP_
