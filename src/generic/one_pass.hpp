// The one-pass scan of the vector kernels, written once for any instruction set's primitives
// (primitives.hpp says what they are and how a kernel file instantiates this).
//
// The positions are taken 64 at a time: the block's vectors, each loaded once and compared with x
// and y, give two 64-bit masks of where each stands, and one_pass::Take resolves the block from
// them; a block without a match changes nothing. After such a block the next is first tested for
// either value with one branch, which is cheaper than its masks; in a long run without them that
// is all a block costs. The blocks start at a multiple of a vector's size. The positions before
// the first block, and the fewer than 64 after the last, are taken as shorter blocks: whole vectors
// and a partial load where the instruction set has one, else single positions (one_pass::Step).
#ifndef MINDIST_GENERIC_ONE_PASS_HPP_
#define MINDIST_GENERIC_ONE_PASS_HPP_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <mindist/search.hpp>
#include <span>

#include "generic/one_pass_block.hpp"
#include "generic/primitives.hpp"

// Disabled here: positions are read by address from the sequence's start, each checked against the
// sequence's length before it is read.
// NOLINTBEGIN(cppcoreguidelines-pro-bounds-pointer-arithmetic,cppcoreguidelines-pro-bounds-constant-array-index)

namespace mindist::internal::generic {

// Takes the `count` positions from `base` (fewer than 64) into `pass`, a one_pass::Pass or
// PiecePass.
template <class P, class S>
[[MINDIST_KERNEL_ATTRIBUTES]] inline void TakeShort(S& pass, const typename P::Element* arr,
                                                    Integer base, Integer count,
                                                    typename P::Element x, typename P::Element y,
                                                    typename P::Vector all_x,
                                                    typename P::Vector all_y) noexcept {
  one_pass::Mask xs = 0;
  one_pass::Mask ys = 0;
  Integer k = 0;
  for (; k + P::kLanes <= count; k += P::kLanes) {
    const typename P::Vector values = P::Load(arr + base + k);
    xs |= one_pass::Mask{P::Lanes(P::Mark(values, all_x))} << k;
    ys |= one_pass::Mask{P::Lanes(P::Mark(values, all_y))} << k;
  }
  if constexpr (P::kPartialLoads) {
    xs |= one_pass::Mask{P::PartialLanes(arr + base + k, count - k, all_x)} << k;
    ys |= one_pass::Mask{P::PartialLanes(arr + base + k, count - k, all_y)} << k;
    one_pass::Take(pass, static_cast<std::uint64_t>(base), xs, ys);
  } else {
    one_pass::Take(pass, static_cast<std::uint64_t>(base), xs, ys);
    for (Integer pos = base + k; pos < base + count; ++pos) {
      one_pass::Step(pass, static_cast<std::uint64_t>(pos), Read(arr, pos), x, y);
    }
  }
}

// The pass over the whole of `arr`, as an S: one_pass::Pass for minDistOnePass's scan (OnePass
// below), PiecePass for a piece's summary; it goes on from `pass`, what was seen before `arr`.
template <class P, class S>
[[nodiscard, MINDIST_KERNEL_ATTRIBUTES]] inline S PassOver(std::span<const typename P::Element> arr,
                                                           typename P::Element x,
                                                           typename P::Element y, S pass) noexcept {
  constexpr Integer kBlock = 64;
  constexpr auto kBlockVectors = static_cast<std::size_t>(kBlock / P::kLanes);
  [[maybe_unused]] const ReadableRange range(P::kName, arr);
  const typename P::Element* const data = arr.data();
  const auto n = static_cast<Integer>(arr.size());
  const typename P::Vector all_x = P::Splat(x);
  const typename P::Vector all_y = P::Splat(y);
  Integer pos = std::min(n, ToBoundary<P>(data));
  if (pos > 0) TakeShort<P>(pass, data, 0, pos, x, y, all_x, all_y);
  bool quiet = false;  // whether the last block held neither value
  for (; pos + kBlock <= n; pos += kBlock) {
    if (quiet && !VectorsHold<P, kBlockVectors, true>(data + pos, all_x, all_y)) continue;
    typename P::Vector values[kBlockVectors];
#pragma GCC unroll 32
    for (std::size_t v = 0; v < kBlockVectors; ++v) {
      values[v] = P::Load(data + pos + static_cast<Integer>(v) * P::kLanes);
    }
    const one_pass::Mask xs = P::BlockMask(values, all_x);
    const one_pass::Mask ys = P::BlockMask(values, all_y);
    quiet = (xs | ys) == 0;
    one_pass::Take(pass, static_cast<std::uint64_t>(pos), xs, ys);
  }
  if (pos < n) TakeShort<P>(pass, data, pos, n - pos, x, y, all_x, all_y);
  return pass;
}

// minDistOnePass's scan of the whole of `arr` (a Scan, kernels.hpp).
template <class P>
[[nodiscard, MINDIST_KERNEL_ATTRIBUTES]] inline Integer OnePass(
    std::span<const typename P::Element> arr, typename P::Element x,
    typename P::Element y) noexcept {
  return static_cast<Integer>(PassOver<P>(arr, x, y, one_pass::Pass{}).min_dist);
}

// The pass over the piece `arr` that its summary is made from, going on from `start` (a
// PieceScan, kernels.hpp).
template <class P>
[[nodiscard, MINDIST_KERNEL_ATTRIBUTES]] inline one_pass::PiecePass PieceOnePass(
    std::span<const typename P::Element> arr, typename P::Element x, typename P::Element y,
    const one_pass::PiecePass& start) noexcept {
  // Returned as a copy: the pass itself then lives in registers, where made straight in the
  // caller's return slot it was kept in memory, every block storing to it and reloading it.
  one_pass::PiecePass pass = PassOver<P>(arr, x, y, start);
  return one_pass::PiecePass{pass};
}

}  // namespace mindist::internal::generic

// NOLINTEND(cppcoreguidelines-pro-bounds-pointer-arithmetic,cppcoreguidelines-pro-bounds-constant-array-index)

#endif  // MINDIST_GENERIC_ONE_PASS_HPP_
