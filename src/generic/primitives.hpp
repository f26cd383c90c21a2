// What the generic vector kernels (pair_scan.hpp, one_pass.hpp) ask of an instruction set, and the
// reads they make through it.
//
// An instruction set's kernel file defines its primitives as a struct P in an unnamed namespace,
// defines MINDIST_KERNEL_ATTRIBUTES to its target and always_inline (gnu::target("avx2"),
// gnu::always_inline, say), then includes the generic headers and calls their templates from its
// entry functions. Each template is instantiated on P alone, so every instantiation has internal
// linkage: no copy compiled for a vector target can be the one the linker keeps for baseline code.
// P is the primitives for one element width (a kernel file defines one for each width it serves,
// from one template on the element type). P has:
//   Element            the signed integer type of the positions (std::int8_t to std::int64_t);
//                      unsigned sequences are read as the signed type of their width, since
//                      equality is the same bitwise
//   kName              the kernel's name, for the load checks' messages
//   kLanes             positions in one Vector
//   kGroupVectors      vectors tested together before one branch, in the pair scan's backward pass
//   kNearVectors       the same while looking for the next position holding x or y
//   kPartialLoads      whether PartialLanes reads fewer than kLanes positions; without, the
//                      generic code takes those positions one by one
//   Vector             kLanes positions
//   Hit                for each lane, whether a comparison held, in the form Join and Any take best
//   Splat(value)                 a Vector with `value` (an Element) in every lane
//   Load(at)                     the kLanes positions from `at`, any alignment
//   Mark(values, value)          the lanes of `values` equal to those of `value`
//   Join(a, b)                   the lanes marked in `a` or `b`
//   Any(hit)                     whether any lane is marked
//   Lanes(hit)                   bit k set where lane k is marked (an unsigned integer type
//                                of at least kLanes bits)
//   PartialLanes(at, count, value)  (with kPartialLoads) Lanes of the first `count` positions from
//                                `at` (0 to kLanes) that equal `value`; nothing past them is read
//   BlockMask(values, value)     bit k set where position k of the 64 in `values` (64 / kLanes
//                                vectors, in order) equals `value`
// Every read of the sequence goes through Read (checked_reads.hpp), LoadAt and PartialLanesAt
// below, which in the load-checking build first check that every byte read lies inside the range
// the kernel was given.
#ifndef MINDIST_GENERIC_PRIMITIVES_HPP_
#define MINDIST_GENERIC_PRIMITIVES_HPP_

#include <cstddef>
#include <cstdint>
#include <mindist/search.hpp>

#include "checked_reads.hpp"

#if !defined(MINDIST_KERNEL_ATTRIBUTES)
#error "define MINDIST_KERNEL_ATTRIBUTES to the kernel's target before including the generic code"
#endif

// Disabled here: positions are read by address from the sequence's start, each checked against the
// scanned range by the code that computes it; alignment needs the address as an integer; the hits
// of a group are indexed by a loop bounded by its size.
// NOLINTBEGIN(cppcoreguidelines-pro-bounds-pointer-arithmetic,cppcoreguidelines-pro-type-reinterpret-cast)
// NOLINTBEGIN(cppcoreguidelines-pro-bounds-constant-array-index)

namespace mindist::internal::generic {

// P::Load and P::PartialLanes, checked.
template <class P>
[[nodiscard, MINDIST_KERNEL_ATTRIBUTES]] inline typename P::Vector LoadAt(
    const typename P::Element* at) noexcept {
  CheckRead(at, P::kLanes);
  return P::Load(at);
}
template <class P>
[[nodiscard, MINDIST_KERNEL_ATTRIBUTES]] inline auto PartialLanesAt(
    const typename P::Element* at, Integer count, typename P::Vector value) noexcept {
  CheckRead(at, count);
  return P::PartialLanes(at, count, value);
}

// Positions from `at` up to the next address that is a multiple of a Vector's size, which the
// whole vectors of a scan start at: 0 to kLanes - 1.
template <class P>
[[nodiscard, gnu::always_inline]] inline Integer ToBoundary(
    const typename P::Element* at) noexcept {
  const auto element = reinterpret_cast<std::uintptr_t>(at) / sizeof(typename P::Element);
  return static_cast<Integer>((P::kLanes - element % P::kLanes) % P::kLanes);
}

// The lanes marked in any of the kCount hits from `hits`, joined as a tree so that the steps do not
// wait on each other.
template <class P, std::size_t kCount>
[[nodiscard, MINDIST_KERNEL_ATTRIBUTES]] inline typename P::Hit JoinAll(
    const typename P::Hit* hits) noexcept {
  if constexpr (kCount == 1) {
    return hits[0];
  } else {
    return P::Join(JoinAll<P, kCount / 2>(hits),
                   JoinAll<P, kCount - kCount / 2>(hits + kCount / 2));
  }
}

// Whether any of the kCount vectors from `at` holds `a` or, if kBothValues, `b`.
template <class P, std::size_t kCount, bool kBothValues>
[[nodiscard, MINDIST_KERNEL_ATTRIBUTES]] inline bool VectorsHold(
    const typename P::Element* at, typename P::Vector all_a, typename P::Vector all_b) noexcept {
  typename P::Hit hits[kCount];
#pragma GCC unroll 32
  for (std::size_t v = 0; v < kCount; ++v) {
    const typename P::Vector values = LoadAt<P>(at + static_cast<Integer>(v) * P::kLanes);
    hits[v] = kBothValues ? P::Join(P::Mark(values, all_a), P::Mark(values, all_b))
                          : P::Mark(values, all_a);
  }
  return P::Any(JoinAll<P, kCount>(&hits[0]));
}

}  // namespace mindist::internal::generic

// NOLINTEND(cppcoreguidelines-pro-bounds-constant-array-index)
// NOLINTEND(cppcoreguidelines-pro-bounds-pointer-arithmetic,cppcoreguidelines-pro-type-reinterpret-cast)

#endif  // MINDIST_GENERIC_PRIMITIVES_HPP_
