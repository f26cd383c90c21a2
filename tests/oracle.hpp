// Other ways of answering the minimum-distance question, to check the searches against: a one-pass
// oracle, a different algorithm from minDist's pairwise scan (the same as the one-pass search's
// step, so the one-pass search's independent check is its agreement with minDist on the same
// case), where the values stand first and last in a piece and the piece's summary from a plain
// loop, and the reads the literal pairwise loop makes. That model keeps its own copy of the loop
// (bench/literal.hpp has the other), because it stops at the first read past the end: run through
// the shared loop, which never stops early, the fuzz test took 77 s instead of 37.
#ifndef MINDIST_TESTS_ORACLE_HPP_
#define MINDIST_TESTS_ORACLE_HPP_

#include <algorithm>
#include <cstddef>
#include <mindist/search.hpp>
#include <span>
#include <utility>

namespace mindist_test {

// One pass over the first `n` positions of `arr`, remembering where `x` and `y` were last seen:
// the closest earlier partner of any position is the last one seen before it. An element holds a
// value when they are equal as numbers, whatever the element type. Needs `n <= arr.size()`; a
// non-positive `n` examines nothing.
template <class T>
[[nodiscard]] mindist::Integer OracleMinDistOf(std::span<const T> arr, mindist::Integer n,
                                               mindist::Integer x, mindist::Integer y) {
  mindist::Integer best = mindist::MaxInt;
  mindist::Integer last_x = -1;
  mindist::Integer last_y = -1;
  for (mindist::Integer pos = 0; pos < n; ++pos) {
    const T value = arr[static_cast<std::size_t>(pos)];
    const bool is_x = std::cmp_equal(value, x);
    const bool is_y = std::cmp_equal(value, y);
    if (is_x && last_y >= 0) best = std::min(best, pos - last_y);
    if (is_y && last_x >= 0) best = std::min(best, pos - last_x);
    if (is_x) last_x = pos;
    if (is_y) last_y = pos;
  }
  return best;
}
[[nodiscard]] inline mindist::Integer OracleMinDist(mindist::Sequence arr, mindist::Integer n,
                                                    mindist::Integer x, mindist::Integer y) {
  return OracleMinDistOf(arr, n, x, y);
}

// Where x and y stand first and last in a piece (-1 for a value in no position) and the smallest
// distance between them, from a plain loop over every position.
struct Seen {
  mindist::Integer first_x = -1;
  mindist::Integer last_x = -1;
  mindist::Integer first_y = -1;
  mindist::Integer last_y = -1;
  mindist::Integer min_dist = mindist::MaxInt;
};

template <class T>
[[nodiscard]] Seen SeenIn(std::span<const T> piece, mindist::Integer x, mindist::Integer y) {
  Seen seen;
  for (std::size_t i = 0; i < piece.size(); ++i) {
    const auto pos = static_cast<mindist::Integer>(i);
    if (std::cmp_equal(piece[i], x)) {
      if (seen.first_x < 0) seen.first_x = pos;
      seen.last_x = pos;
    }
    if (std::cmp_equal(piece[i], y)) {
      if (seen.first_y < 0) seen.first_y = pos;
      seen.last_y = pos;
    }
  }
  seen.min_dist = OracleMinDistOf(piece, std::ssize(piece), x, y);
  return seen;
}

// The summary of `piece` as <mindist/search.hpp> defines its fields, from SeenIn.
template <class T>
[[nodiscard]] mindist::Summary OracleSummary(std::span<const T> piece, mindist::Integer x,
                                             mindist::Integer y) {
  const Seen seen = SeenIn(piece, x, y);
  const mindist::Integer length = std::ssize(piece);
  auto position = [](mindist::Integer pos) { return pos < 0 ? mindist::MaxInt : pos; };
  auto to_end = [length](mindist::Integer last) {
    return last < 0 ? mindist::MaxInt : length - last;
  };
  return {length,
          position(seen.first_x),
          position(seen.first_y),
          to_end(seen.last_x),
          to_end(seen.last_y),
          seen.min_dist};
}

// Whether the pairwise scan, taken literally (every pair `i < j < n` in order, `arr[i]` read, and
// `arr[j]` read only once `arr[i]` has matched the value beside it in `arr[i] == x && arr[j] == y`
// or `arr[i] == y && arr[j] == x`), would read a position outside `arr`. Meant for small `n`.
[[nodiscard]] inline bool OracleReadsPastTheEnd(mindist::Sequence arr, mindist::Integer n,
                                                mindist::Integer x, mindist::Integer y) {
  const auto length = static_cast<mindist::Integer>(arr.size());
  auto at = [arr](mindist::Integer pos) { return arr[static_cast<std::size_t>(pos)]; };
  for (mindist::Integer i = 0; i < n; ++i) {
    for (mindist::Integer j = i + 1; j < n; ++j) {
      if (i >= length) return true;
      const bool first_clause_reads_j = at(i) == x;
      if (first_clause_reads_j && j >= length) return true;
      if (first_clause_reads_j && at(j) == y) continue;  // qualifies; nothing more is read
      if (at(i) == y && j >= length) return true;
    }
  }
  return false;
}

}  // namespace mindist_test

#endif  // MINDIST_TESTS_ORACLE_HPP_
