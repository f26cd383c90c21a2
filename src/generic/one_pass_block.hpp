// The scalar half of every one pass, the same for any instruction set: what a pass remembers, and
// how it takes in one position (Step), or a block of up to 64 positions given as masks of where x
// and y stand (Take). The portable pass (kernels_portable.cpp) is made of single steps; the vector
// passes (one_pass.hpp) take whole blocks, and the positions at the ends as shorter blocks or
// single steps. The functions here carry no target of their own and are always inlined: each
// copy is compiled for the kernel that calls it (into an AVX2 entry function, for AVX2).
#ifndef MINDIST_GENERIC_ONE_PASS_BLOCK_HPP_
#define MINDIST_GENERIC_ONE_PASS_BLOCK_HPP_

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <mindist/search.hpp>
#include <type_traits>

namespace mindist::internal::one_pass {

// Where a value stands in a block of up to 64 positions: bit k is set when the block's k-th
// position holds it.
using Mask = std::uint64_t;

// Where x and y stand in one block.
struct Masks {
  Mask x;
  Mask y;
};

// What the pass remembers: where x and y were seen last, and the smallest distance so far. "Not
// seen yet" is the smallest Integer and distances are unsigned, so that from there every position
// is more than MaxInt away and never wins the minimum.
struct Pass {
  static constexpr auto kNotSeen = static_cast<std::uint64_t>(std::numeric_limits<Integer>::min());
  std::uint64_t last_x = kNotSeen;
  std::uint64_t last_y = kNotSeen;
  std::uint64_t min_dist = MaxInt;
};

// What the pass over a piece remembers, for the piece's summary: also where x and y were seen
// first, kNone before, and where they were seen last even once the smallest distance is 1.
struct PiecePass : Pass {
  static constexpr auto kNone = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t first_x = kNone;
  std::uint64_t first_y = kNone;
};

// Whether a pass of type S is a piece's: Pass or PiecePass.
template <class S>
inline constexpr bool kIsPiece = std::is_same_v<S, PiecePass>;

// Takes in the one position `pos` holding `value`.
template <class S>
[[gnu::always_inline]] inline void Step(S& pass, std::uint64_t pos, Integer value, Integer x,
                                        Integer y) noexcept {
  constexpr auto kNoPair = static_cast<std::uint64_t>(MaxInt);
  const std::uint64_t to_y = value == x ? pos - pass.last_y : kNoPair;
  const std::uint64_t to_x = value == y ? pos - pass.last_x : kNoPair;
  pass.min_dist = std::min(pass.min_dist, std::min(to_y, to_x));
  pass.last_x = value == x ? pos : pass.last_x;
  pass.last_y = value == y ? pos : pass.last_y;
  if constexpr (kIsPiece<S>) {
    pass.first_x = value == x ? std::min(pass.first_x, pos) : pass.first_x;
    pass.first_y = value == y ? std::min(pass.first_y, pos) : pass.first_y;
  }
}

// The index of the highest set bit of `mask`, which is not zero.
[[nodiscard, gnu::always_inline]] inline unsigned Highest(Mask mask) noexcept {
  return 63U ^ static_cast<unsigned>(std::countl_zero(mask));
}

// Takes in the positions of one value in a block from `base`, where `mask` says (not zero): its
// first one ends a pair begun at `last_other`, the last position seen of the other value, and its
// last one becomes `last_mine`.
[[gnu::always_inline]] inline void TakeOne(std::uint64_t& min_dist, std::uint64_t& last_mine,
                                           std::uint64_t last_other, std::uint64_t base,
                                           Mask mask) noexcept {
  const std::uint64_t first = base + static_cast<unsigned>(std::countr_zero(mask));
  min_dist = std::min(min_dist, first - last_other);
  last_mine = base + Highest(mask);
}

// Notes in `first` the first position of a block from `base` where `mask` (not zero) says.
[[gnu::always_inline]] inline void NoteFirst(std::uint64_t& first, std::uint64_t base,
                                             Mask mask) noexcept {
  first = std::min(first, base + static_cast<unsigned>(std::countr_zero(mask)));
}

// Takes in the block of up to 64 positions that starts at position `base` and holds x where `xs`
// says and y where `ys` says (the same mask when x == y). A pair ends in the block either with its
// later position only, and then the nearest one is from the block's first x (or y) back to the
// last y (or x) before it, or with both, at a distance d where `xs` shifted by d meets `ys`, or
// the other way round. Once the smallest distance is 1 no pair can be nearer, and the block is
// not looked at: `last_x` and `last_y` are then left behind, which changes no later result. A
// piece's pass keeps them, which its summary needs, and its first positions, which are both set
// by then.
template <class S>
[[gnu::always_inline]] inline void Take(S& pass, std::uint64_t base, Mask xs, Mask ys) noexcept {
  if ((xs | ys) == 0) return;
  if constexpr (kIsPiece<S>) {
    // Laid out as the way on: on values where pairs are near, a piece is soon at 1 and stays so.
    if (pass.min_dist <= 1) [[likely]] {
      if (xs != 0) pass.last_x = base + Highest(xs);
      if (ys != 0) pass.last_y = base + Highest(ys);
      return;
    }
  } else if (pass.min_dist <= 1) {
    return;
  }
  // Plain branches on whether the block holds each value: on the inputs measured they go the
  // same way for long runs of blocks, and past them the counts need no case for an empty mask.
  if (ys == 0) {
    if constexpr (kIsPiece<S>) NoteFirst(pass.first_x, base, xs);
    TakeOne(pass.min_dist, pass.last_x, pass.last_y, base, xs);
    return;
  }
  if (xs == 0) {
    if constexpr (kIsPiece<S>) NoteFirst(pass.first_y, base, ys);
    TakeOne(pass.min_dist, pass.last_y, pass.last_x, base, ys);
    return;
  }
  if constexpr (kIsPiece<S>) {
    NoteFirst(pass.first_x, base, xs);
    NoteFirst(pass.first_y, base, ys);
  }
  const std::uint64_t last_x_before = pass.last_x;
  TakeOne(pass.min_dist, pass.last_x, pass.last_y, base, xs);
  TakeOne(pass.min_dist, pass.last_y, last_x_before, base, ys);
  // Pairs within the block lie no further apart than its first and last match; only distances
  // below the smallest so far are tried, nearest first.
  const Mask any = xs | ys;
  const unsigned span = Highest(any) - static_cast<unsigned>(std::countr_zero(any));
  const std::uint64_t below = std::min<std::uint64_t>(pass.min_dist, span + 1);
  for (unsigned d = 1; d < below; ++d) {
    if ((((xs << d) & ys) | ((ys << d) & xs)) != 0) {
      pass.min_dist = d;
      break;
    }
  }
}

}  // namespace mindist::internal::one_pass

#endif  // MINDIST_GENERIC_ONE_PASS_BLOCK_HPP_
