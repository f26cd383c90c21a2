// The nearest pair of a piece of up to 64 positions given as masks of where x and y stand: the
// pair scans' measure of the pairs inside a piece, the same for any instruction set. The vector
// scans (pair_scan.hpp) take each piece of a batch through it; the portable scan
// (kernels_portable.cpp) takes a short sequence through it whole. Plain scalar code, always
// inlined, so that each copy is compiled for the kernel that calls it.
#ifndef MINDIST_GENERIC_PIECE_PAIRS_HPP_
#define MINDIST_GENERIC_PIECE_PAIRS_HPP_

#include <algorithm>
#include <bit>
#include <cstdint>
#include <mindist/search.hpp>

namespace mindist::internal::generic {

// The most positions a piece measured on its masks holds: one bit of a 64-bit mask each.
inline constexpr Integer kMaskPositions = 64;

// The carries into each bit of `a + b`: with `a` the positions not holding one value and `b` those
// holding the other, bit k is set where the last of the two values before position k is the one
// `b` marks (a carry starts at each of its positions and runs on until a position `a` lacks).
[[nodiscard, gnu::always_inline]] inline std::uint64_t Carries(std::uint64_t a,
                                                               std::uint64_t b) noexcept {
  return (a + b) ^ a ^ b;
}

// The smaller of `min_dist` and the shortest distance inside one piece of kLanes positions, at most
// kMaskPositions, from a position marked in `x` to a later one marked in `y` or the other way
// round; with `same` (x equal to y, so that the masks are equal), between two marked positions.
// The nearest pair is always two marked positions with none between them, so after the distances
// up to kShort, tested for the whole piece at once by shifting one mask onto the other, only the
// positions whose previous marked one holds the other value are left to measure, fewer than
// kLanes / kShort of them.
template <Integer kLanes>
[[nodiscard, gnu::always_inline]] inline Integer NearestInPiece(std::uint64_t x, std::uint64_t y,
                                                                bool same,
                                                                Integer min_dist) noexcept {
  constexpr Integer kShort = std::min<Integer>(4, kLanes - 1);
  if (x == 0 || y == 0) return min_dist;
  // Distances from here on cannot lower min_dist.
  const Integer farthest = std::min(min_dist, kLanes);
  for (Integer d = 1; d <= kShort && d < farthest; ++d) {
    if (((x << d) & y) != 0 || ((y << d) & x) != 0) return d;
  }
  if (farthest <= kShort + 1) return min_dist;
  const std::uint64_t marked = x | y;
  std::uint64_t changes =
      same ? marked & (marked - 1) : (y & Carries(~y, x)) | (x & Carries(~x, y));
  for (; changes != 0; changes &= changes - 1) {
    const int at = std::countr_zero(changes);
    const std::uint64_t before = marked & ((std::uint64_t{1} << at) - 1);
    min_dist = std::min<Integer>(min_dist, at - (63 - std::countl_zero(before)));
  }
  return min_dist;
}

}  // namespace mindist::internal::generic

#endif  // MINDIST_GENERIC_PIECE_PAIRS_HPP_
