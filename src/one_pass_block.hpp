// The scalar half of the one-pass kernels: what a pass remembers, and how it takes in one
// position, or a block of up to 64 positions given as masks of where x and y stand. The portable
// pass is made of single steps; the AVX2 and AVX-512 kernels take single positions at the ends
// and blocks in between. Nothing here is compiled for more than the baseline instruction set, and
// all of it is inlined into the kernels that call it.
#ifndef MINDIST_ONE_PASS_BLOCK_HPP_
#define MINDIST_ONE_PASS_BLOCK_HPP_

#include <algorithm>
#include <cstdint>
#include <limits>
#include <mindist/search.hpp>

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

// Takes in the one position `pos` holding `value`.
[[gnu::always_inline]] inline void Step(Pass& pass, std::uint64_t pos, Integer value, Integer x,
                                        Integer y) noexcept {
  constexpr auto kNoPair = static_cast<std::uint64_t>(MaxInt);
  const std::uint64_t to_y = value == x ? pos - pass.last_y : kNoPair;
  const std::uint64_t to_x = value == y ? pos - pass.last_x : kNoPair;
  pass.min_dist = std::min(pass.min_dist, std::min(to_y, to_x));
  pass.last_x = value == x ? pos : pass.last_x;
  pass.last_y = value == y ? pos : pass.last_y;
}

// Takes in the block of up to 64 positions that starts at position `base` and holds x and y where
// `xs` and `ys` say. A pair ends in the block either with its later position only, and then the
// nearest one is from the block's first x (or y) back to the last y (or x) before the block, or
// with both, at a distance d where `xs` shifted by d meets `ys`, or the other way round; only
// distances below the smallest so far are tried. With x == y the two masks are the same and the
// same steps find the smallest gap between two of its bits.
[[gnu::always_inline]] inline void Take(Pass& pass, std::uint64_t base, Mask xs, Mask ys) noexcept {
  if ((xs | ys) == 0) return;
  // On random values whether a block holds x, or y, is often a coin toss, which a branch would
  // guess wrong; so each choice below is a conditional move or a bit mask instead (`none_x` is
  // all ones when the block holds no x, and zero otherwise). The guard bits keep the counts
  // defined for a mask without bits, whose results are then not chosen.
  const std::uint64_t none_x = 0 - static_cast<std::uint64_t>(xs == 0);
  const std::uint64_t none_y = 0 - static_cast<std::uint64_t>(ys == 0);
  constexpr Mask kTopBit = Mask{1} << 63;
  const std::uint64_t first_x = base + static_cast<unsigned>(__builtin_ctzll(xs | kTopBit));
  const std::uint64_t first_y = base + static_cast<unsigned>(__builtin_ctzll(ys | kTopBit));
  // Without a y (an x) in the block, no pair ends at one.
  const std::uint64_t to_x = ys != 0 ? first_y - pass.last_x : MaxInt;
  const std::uint64_t to_y = xs != 0 ? first_x - pass.last_y : MaxInt;
  pass.min_dist = std::min(pass.min_dist, std::min(to_x, to_y));
  // Pairs within the block need both values in it, and lie no further apart than its first and
  // last match; once the smallest distance is 1 no pair can be closer. (63 ^ the leading zeros is
  // the highest bit's index, which the compiler reads from one instruction.)
  if (pass.min_dist > 1) {
    const Mask any = xs | ys;
    const auto span = static_cast<unsigned>((63 ^ __builtin_clzll(any)) - __builtin_ctzll(any));
    const std::uint64_t below =
        std::min<std::uint64_t>(pass.min_dist, span + 1) & ~(none_x | none_y);
    for (unsigned d = 1; d < below; ++d) {
      if ((((xs << d) & ys) | ((ys << d) & xs)) != 0) {
        pass.min_dist = d;
        break;
      }
    }
  }
  const std::uint64_t last_x = base + static_cast<unsigned>(63 ^ __builtin_clzll(xs | 1));
  const std::uint64_t last_y = base + static_cast<unsigned>(63 ^ __builtin_clzll(ys | 1));
  pass.last_x = xs != 0 ? last_x : pass.last_x;
  pass.last_y = ys != 0 ? last_y : pass.last_y;
}

}  // namespace mindist::internal::one_pass

#endif  // MINDIST_ONE_PASS_BLOCK_HPP_
