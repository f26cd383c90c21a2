// The one-pass scan of the vector kernels, written once for any instruction set's primitives
// (primitives.hpp says what they are and how a kernel file instantiates this).
//
// The positions are taken 64 at a time: the block's vectors, each loaded once and compared with x
// and y, give two 64-bit masks of where each stands, and one_pass::Take resolves the block from
// them; a block without a match changes nothing. After such a block the next is first tested for
// either value with one branch, which is cheaper than its masks; in a long run without them that
// is all a block costs. Where a block is only one or two vectors (8- and 16-bit elements in wide
// vectors), blocks are taken several at a time, as a group: its vectors are compared with x and y
// and tested for either with one branch, and only a group that can change the pass is resolved,
// mostly from the blocks at its ends (TakeGroup). The blocks start at a multiple of a vector's
// size. The positions before the first block, and the fewer than 64 after the last, are taken as
// shorter blocks: whole vectors and a partial load where the instruction set has one, else single
// positions (one_pass::Step).
#ifndef MINDIST_GENERIC_ONE_PASS_HPP_
#define MINDIST_GENERIC_ONE_PASS_HPP_

#include <algorithm>
#include <bit>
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

// The blocks a pass takes together for the primitives P (a group): eight blocks of one vector each,
// two of two, else one, where a group is a block. Narrow elements fill a block with few vectors,
// and taken several blocks at a time they share the test for either value and the resolution
// among as many positions as a block of wider elements has. A group's compared vectors stay in
// registers for its resolution: larger groups (four blocks of two vectors, say) made GCC keep
// them on the stack, at half the speed.
template <class P>
inline constexpr std::size_t kGroupBlocks = P::kLanes == 64   ? 8
                                            : P::kLanes == 32 ? 2
                                                              : 1;

// A group of kGroupBlocks<P> blocks, tested: where it starts, and the lanes holding x and y in any
// of its vectors.
template <class P>
struct Group {
  static constexpr std::size_t kBlocks = kGroupBlocks<P>;
  static constexpr auto kBlockVectors = static_cast<std::size_t>(64 / P::kLanes);
  const typename P::Element* start;
  typename P::Hit xs;
  typename P::Hit ys;
};

// The group of the blocks from `at`, each vector loaded once and compared with x and y.
template <class P>
[[nodiscard, MINDIST_KERNEL_ATTRIBUTES]] inline Group<P> TestGroup(
    const typename P::Element* at, typename P::Vector all_x, typename P::Vector all_y) noexcept {
  constexpr std::size_t kVectors = Group<P>::kBlocks * Group<P>::kBlockVectors;
  typename P::Hit xs[kVectors];
  typename P::Hit ys[kVectors];
#pragma GCC unroll 32
  for (std::size_t v = 0; v < kVectors; ++v) {
    const typename P::Vector values = P::Load(at + static_cast<Integer>(v) * P::kLanes);
    xs[v] = P::Mark(values, all_x);
    ys[v] = P::Mark(values, all_y);
  }
  return {at, JoinAll<P, kVectors>(&xs[0]), JoinAll<P, kVectors>(&ys[0])};
}

// The mask of `value` in the block `b` of the group from `start`, its vectors loaded again: where a
// group is resolved, which is seldom, that is cheaper than keeping them in registers for every
// group.
template <class P>
[[nodiscard, MINDIST_KERNEL_ATTRIBUTES]] inline one_pass::Mask MaskOf(
    const typename P::Element* start, std::size_t b, typename P::Vector value) noexcept {
  typename P::Vector values[Group<P>::kBlockVectors];
#pragma GCC unroll 32
  for (std::size_t v = 0; v < Group<P>::kBlockVectors; ++v) {
    values[v] = P::Load(start + static_cast<Integer>(b * Group<P>::kBlockVectors + v) * P::kLanes);
  }
  return P::BlockMask(values, value);
}

// Where the last (kLast) or first position of `value` in the group from `start`, which holds it,
// is: from the group's first position at `base`. Only the blocks up to that one are compared
// again.
template <class P, bool kLast>
[[nodiscard, MINDIST_KERNEL_ATTRIBUTES]] inline std::uint64_t EndOf(
    const typename P::Element* start, std::uint64_t base, typename P::Vector value) noexcept {
  for (std::size_t i = 0;; ++i) {
    const std::size_t b = kLast ? Group<P>::kBlocks - 1 - i : i;
    const one_pass::Mask mask = MaskOf<P>(start, b, value);
    if (mask == 0) continue;
    return base + 64 * b +
           (kLast ? one_pass::Highest(mask) : static_cast<unsigned>(std::countr_zero(mask)));
  }
}

// The last group that held one value alone, x (`x`) or y, whose last position of it the pass has
// not noted yet: in a run of such groups only the last one's is needed, by the first group after
// them that holds the other value, or at the end.
template <class P>
struct Unnoted {
  const typename P::Element* start = nullptr;  // none while null
  std::uint64_t base = 0;
  bool x = false;
};

// Notes in `pass` the last position `unnoted` holds, if any.
template <class P, class S>
[[MINDIST_KERNEL_ATTRIBUTES]] inline void NoteLast(S& pass, Unnoted<P>& unnoted,
                                                   typename P::Vector all_x,
                                                   typename P::Vector all_y) noexcept {
  if (unnoted.start == nullptr) return;
  if (unnoted.x) {
    pass.last_x = EndOf<P, true>(unnoted.start, unnoted.base, all_x);
  } else {
    pass.last_y = EndOf<P, true>(unnoted.start, unnoted.base, all_y);
  }
  unnoted.start = nullptr;
}

// Takes in `group`, whose first position is `base`, which holds x (kX) or y and not the other
// value: the value's first position ends a pair begun at the other's last, and its last is left
// in `unnoted`. Where the value was seen after the other's last position (always so when
// `unnoted` holds this value), that pair was nearer, and only a piece's first position, if not
// yet seen, needs the first. (Not seen is the smallest Integer: where neither value was, the
// first is taken in, and it is more than MaxInt away.)
template <class P, bool kX, class S>
[[MINDIST_KERNEL_ATTRIBUTES]] inline void TakeOneValue(S& pass, Unnoted<P>& unnoted,
                                                       const Group<P>& group, std::uint64_t base,
                                                       typename P::Vector all_x,
                                                       typename P::Vector all_y) noexcept {
  if (unnoted.x != kX) NoteLast(pass, unnoted, all_x, all_y);
  const std::uint64_t last_mine = kX ? pass.last_x : pass.last_y;
  const std::uint64_t last_other = kX ? pass.last_y : pass.last_x;
  bool first_wanted = unnoted.start == nullptr &&
                      static_cast<Integer>(last_mine) <= static_cast<Integer>(last_other);
  if constexpr (one_pass::kIsPiece<S>) {
    first_wanted = first_wanted || (kX ? pass.first_x : pass.first_y) == one_pass::PiecePass::kNone;
  }
  if (first_wanted) {
    const std::uint64_t first = EndOf<P, false>(group.start, base, kX ? all_x : all_y);
    pass.min_dist = std::min(pass.min_dist, first - last_other);
    if constexpr (one_pass::kIsPiece<S>) {
      std::uint64_t& first_mine = kX ? pass.first_x : pass.first_y;
      first_mine = std::min(first_mine, first);
    }
  }
  unnoted = {group.start, base, kX};
}

// Takes `group`, which holds x or y and whose first position is `base`, into `pass`, as
// one_pass::Take would take its blocks one after the other, but for the last position that
// `unnoted` may keep. Once the smallest distance is 1, or where the group holds only one of the
// values, only that value's first and last positions matter, which the blocks at the group's ends
// give; only a group that holds both, before, is taken block by block.
template <class P, class S>
[[MINDIST_KERNEL_ATTRIBUTES]] inline void TakeGroup(S& pass, Unnoted<P>& unnoted,
                                                    const Group<P>& group, std::uint64_t base,
                                                    typename P::Vector all_x,
                                                    typename P::Vector all_y) noexcept {
  if (pass.min_dist <= 1) {
    // As in one_pass::Take: a piece's pass keeps the last positions, a search's nothing.
    if constexpr (one_pass::kIsPiece<S>) {
      NoteLast(pass, unnoted, all_x, all_y);
      if (P::Any(group.xs)) pass.last_x = EndOf<P, true>(group.start, base, all_x);
      if (P::Any(group.ys)) pass.last_y = EndOf<P, true>(group.start, base, all_y);
    }
    return;
  }
  if (!P::Any(group.ys)) {
    TakeOneValue<P, true>(pass, unnoted, group, base, all_x, all_y);
  } else if (!P::Any(group.xs)) {
    TakeOneValue<P, false>(pass, unnoted, group, base, all_x, all_y);
  } else {
    NoteLast(pass, unnoted, all_x, all_y);
    for (std::size_t b = 0; b < Group<P>::kBlocks; ++b) {
      one_pass::Take(pass, base + 64 * b, MaskOf<P>(group.start, b, all_x),
                     MaskOf<P>(group.start, b, all_y));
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
  constexpr std::size_t kBlocks = kGroupBlocks<P>;
  if constexpr (kBlocks > 1) {
    // Groups of blocks, each first tested for either value.
    constexpr auto kGroup = kBlock * static_cast<Integer>(kBlocks);
    Unnoted<P> unnoted;
    for (; pos + kGroup <= n; pos += kGroup) {
      const Group<P> group = TestGroup<P>(data + pos, all_x, all_y);
      if (!P::Any(P::Join(group.xs, group.ys))) continue;
      TakeGroup<P>(pass, unnoted, group, static_cast<std::uint64_t>(pos), all_x, all_y);
    }
    NoteLast(pass, unnoted, all_x, all_y);
  }
  bool quiet = false;  // whether the last block held neither value
  for (; pos + kBlock <= n; pos += kBlock) {
    if (quiet && !VectorsHold<P, kBlockVectors, true>(data + pos, all_x, all_y)) continue;
    typename P::Vector values[kBlockVectors];
    if constexpr (LoadsVectors<P, kBlockVectors>) {
      P::LoadVectors(data + pos, values);
    } else {
#pragma GCC unroll 32
      for (std::size_t v = 0; v < kBlockVectors; ++v) {
        values[v] = P::Load(data + pos + static_cast<Integer>(v) * P::kLanes);
      }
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
