// A vector kernel's entry functions and its entry in the kernel table, made from its primitives
// (primitives.hpp says what they are) by the generic scans: a kernel's file includes this, defines
// its primitives and makes its kernel in one line,
//   const Kernel kKernel = generic::MakeKernel<Primitives>(
//       {"name", needs, "needs in words", shorter::kKernel, {{16, 8}, {16, 8}, ...}});
// with its shortest counts {pair by pair, one pass} of each width, int8 to int64. That instantiates
// the pair scan, the one pass, the piece pass and the block's masks for every element width.
#ifndef MINDIST_GENERIC_ENTRIES_HPP_
#define MINDIST_GENERIC_ENTRIES_HPP_

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <mindist/search.hpp>
#include <span>
#include <string_view>

#include "generic/one_pass.hpp"
#include "generic/pair_scan.hpp"
#include "kernels.hpp"

namespace mindist::internal::generic {

// The shortest counts of a kernel's entries of one width (ScansOf), pair by pair and in one pass.
struct Shortest {
  Integer scan;
  Integer one_pass;
};

// The shortest counts of each width.
struct ShortestOfWidths {
  Shortest i8;
  Shortest i16;
  Shortest i32;
  Shortest i64;
};

// What a kernel's file says of its kernel, besides its primitives: Kernel's fields but the entries,
// and the shortest counts of each width.
struct KernelInfo {
  const char* name;
  Features needs;
  const char* needs_text;
  const Kernel& shorter;  // a reference, which is never null
  ShortestOfWidths shortest;
};

// The masks of where `x` and `y` stand in `arr`, a piece of at most kBlockPositions positions: from
// unaligned whole vectors and a partial load, or single positions where the kernel has no partial
// loads, all taken at once as one block, where the pass over a longer piece may cut it at a
// vector boundary into a head and a tail, each with its own partial loads.
template <class P>
[[nodiscard, MINDIST_KERNEL_ATTRIBUTES]] inline one_pass::Masks BlockMasks(
    std::span<const typename P::Element> arr, typename P::Element x,
    typename P::Element y) noexcept {
  constexpr auto kBlock = static_cast<Integer>(kBlockPositions);
  constexpr auto kBlockVectors = static_cast<std::size_t>(kBlock / P::kLanes);
  [[maybe_unused]] const ReadableRange range(P::kName, arr);
  const typename P::Vector all_x = P::Splat(x);
  const typename P::Vector all_y = P::Splat(y);
  const auto count = static_cast<Integer>(arr.size());
  // NOLINTBEGIN(cppcoreguidelines-pro-bounds-*): the block's positions, within the piece
  if (count == kBlock) {
    typename P::Vector values[kBlockVectors];
#pragma GCC unroll 32
    for (std::size_t v = 0; v < kBlockVectors; ++v) {
      values[v] = P::Load(arr.data() + static_cast<Integer>(v) * P::kLanes);
    }
    return {P::BlockMask(values, all_x), P::BlockMask(values, all_y)};
  }
  one_pass::Masks masks{0, 0};
  Integer k = 0;
  for (; k + P::kLanes <= count; k += P::kLanes) {
    const typename P::Vector values = P::Load(arr.data() + k);
    masks.x |= one_pass::Mask{P::Lanes(P::Mark(values, all_x))} << k;
    masks.y |= one_pass::Mask{P::Lanes(P::Mark(values, all_y))} << k;
  }
  // NOLINTEND(cppcoreguidelines-pro-bounds-*)
  if constexpr (P::kPartialLoads) {
    masks.x |= one_pass::Mask{P::PartialLanes(arr.data() + k, count - k, all_x)} << k;
    masks.y |= one_pass::Mask{P::PartialLanes(arr.data() + k, count - k, all_y)} << k;
  } else {
    for (; k < count; ++k) {
      const typename P::Element value = Read(arr.data(), k);
      masks.x |= one_pass::Mask{value == x} << k;
      masks.y |= one_pass::Mask{value == y} << k;
    }
  }
  return masks;
}

// The entry functions of the kernel whose primitives for elements E are P<E>: compiled for its
// target, with the generic code inlined into them. P lies in an unnamed namespace, so these have
// internal linkage.
template <template <class> class P>
struct Entries {
  template <class E>
  [[nodiscard, MINDIST_KERNEL_TARGET]] static Integer Scan(std::span<const E> arr, E x,
                                                           E y) noexcept {
    return PairScan<P<E>>(arr, x, y);
  }
  template <class E>
  [[nodiscard, MINDIST_KERNEL_TARGET]] static Integer OnePass(std::span<const E> arr, E x,
                                                              E y) noexcept {
    return generic::OnePass<P<E>>(arr, x, y);
  }
  // The piece scan (PieceScanOf). Without a pass, on a whole block, it is only the block's masks,
  // which need no registers saved: a stream of short pieces calls this once a piece, and GCC
  // saves the registers the pass needs only on its own way. A shorter piece's masks, with their
  // loop and partial loads, are a jump to ShorterMasks, which would otherwise make every call
  // save registers.
  template <class E>
  [[MINDIST_KERNEL_TARGET]] static one_pass::Masks Piece(std::span<const E> arr, E x, E y,
                                                         one_pass::PiecePass* pass) noexcept {
    if (pass != nullptr) [[unlikely]] {
      if (arr.size() <= kBlockPositions) {
        const one_pass::Masks masks = BlockMasks<P<E>>(arr, x, y);
        one_pass::Take(*pass, 0, masks.x, masks.y);
      } else {
        *pass = PieceOnePass<P<E>>(arr, x, y, *pass);
      }
      return {0, 0};
    }
    if (arr.size() != kBlockPositions) [[unlikely]] {
      return ShorterMasks<E>(arr, x, y);
    }
    return BlockMasks<P<E>>(arr, x, y);
  }
  // The piece scan's masks of a piece shorter than a block.
  template <class E>
  [[gnu::noinline, MINDIST_KERNEL_TARGET]] static one_pass::Masks ShorterMasks(
      std::span<const E> arr, E x, E y) noexcept {
    return BlockMasks<P<E>>(arr, x, y);
  }
  // The entries for elements E, with the shortest counts `shortest` of their width.
  template <class E>
  static constexpr ScansOf<E> Of(const Shortest& shortest) noexcept {
    return {&Scan<E>, &OnePass<E>, &Piece<E>, shortest.scan, shortest.one_pass};
  }
};

// Not a constant expression: a kernel whose shortest counts are below kFewestForVectors, or whose
// names do not fit Kernel's arrays, fails its constant initialisation with this call.
inline void Refused() noexcept {}

// Whether the shortest counts `shortest` of a width are no lower than any vector kernel's may be.
[[nodiscard]] constexpr bool AllowedShortest(const Shortest& shortest) noexcept {
  return shortest.scan >= kFewestForVectors && shortest.one_pass >= kFewestForVectors;
}

// The kernel `info` says, with the entries of the primitives P for every width.
template <template <class> class P>
[[nodiscard]] constexpr Kernel MakeKernel(const KernelInfo& info) noexcept {
  const std::string_view name(info.name);
  const std::string_view needs_text(info.needs_text);
  if (!AllowedShortest(info.shortest.i8) || !AllowedShortest(info.shortest.i16) ||
      !AllowedShortest(info.shortest.i32) || !AllowedShortest(info.shortest.i64)) {
    Refused();
  }
  if (name.size() >= sizeof(Kernel::name) || needs_text.size() >= sizeof(Kernel::needs_text)) {
    Refused();
  }
  using E = Entries<P>;
  Kernel kernel{{},
                info.needs,
                {},
                &info.shorter,
                E::template Of<std::int8_t>(info.shortest.i8),
                E::template Of<std::int16_t>(info.shortest.i16),
                E::template Of<std::int32_t>(info.shortest.i32),
                E::template Of<std::int64_t>(info.shortest.i64)};
  std::copy(name.begin(), name.end(), std::begin(kernel.name));
  std::copy(needs_text.begin(), needs_text.end(), std::begin(kernel.needs_text));
  return kernel;
}

}  // namespace mindist::internal::generic

#endif  // MINDIST_GENERIC_ENTRIES_HPP_
