// What the generic vector kernels (pair_scan.hpp, one_pass.hpp) ask of an instruction set: the
// whole contract a new one meets.
//
// A kernel's file defines MINDIST_KERNEL_TARGET to the attribute its vector code is compiled with
// (gnu::target("avx2"), say, or nothing where the baseline has the vectors, as on arm64), then
// includes generic/entries.hpp, defines its primitives as a template P on the element type in an
// unnamed namespace, and makes its kernel in one line with generic::MakeKernel<P>
// (entries.hpp), which instantiates the generic code on P for every width. Every instantiation
// then has internal linkage: no copy compiled for a vector target can be the one the linker keeps
// for baseline code. cmake/kernels.cmake adds the file, with its probe, to the kernel table.
//
// P<E> is the primitives for the element type E, each of std::int8_t, std::int16_t, std::int32_t
// and std::int64_t (unsigned sequences are read as the signed type of their width, since equality
// is the same bitwise); its types may differ from width to width. P<E> has:
//   Element            E
//   kName              the kernel's name, for the load checks' messages
//   kLanes             positions in one Vector, a power of two from 2 to 64
//   kGroupVectors      vectors tested together before one branch, in the pair scan's backward pass
//   kNearVectors       the same while looking for the next position holding x or y
//   kPartialLoads      whether PartialLanes exists; without it (it is optional) the generic code
//                      takes the positions short of a whole vector one by one
//   Vector             kLanes positions
//   Hit                for each lane, whether a comparison held, in the form Join and Any take best
//   Splat(value)                 a Vector with `value` (an Element) in every lane
//   Load(at)                     the kLanes positions from `at`, any alignment, read by one load
//                                from Whole<sizeof(Vector)>(at) (checked_reads.hpp)
//   Mark(values, value)          the lanes of `values` equal to those of `value`
//   Join(a, b)                   the lanes marked in `a` or `b`
//   Any(hit)                     whether any lane is marked
//   LoadVectors(at, values)      (optional, for any counts of vectors it chooses) the vectors of
//                                the array `values` loaded from `at`, as a P::Load of each would
//                                load them: for loads cheaper addressed otherwise than from one
//                                base
//   Lanes(hit)                   bit k set where the position k of the vector's kLanes (in memory
//                                order) is marked, an unsigned integer type of at least kLanes bits
//   PartialLanes(at, count, value)  (with kPartialLoads) Lanes of the first `count` positions from
//                                `at` (0 to kLanes) that equal `value`, read by a masked or
//                                length-limited load from Partial(at, count), which reads nothing
//                                past them
//   BlockMask(values, value)     bit k set where position k of the 64 in `values` (64 / kLanes
//                                vectors loaded from consecutive addresses) equals `value`; where
//                                kLanes is 32 or 64, the one pass calls it only on the blocks of a
//                                group it resolves (one_pass.hpp), their vectors loaded again
// The lanes of a Vector may stand in any fixed order in the register (big-endian element numbers,
// say, or halves swapped by a packing step): only Lanes, PartialLanes and BlockMask say where a
// position is, and they give each position's bit in memory order.
//
// Every read of the sequence goes through checked_reads.hpp: Read for single positions, which the
// generic code makes, and Whole and Partial for the primitives' loads; in the load-checking build
// each first checks that every byte read lies inside the range the kernel was given.
#ifndef MINDIST_GENERIC_PRIMITIVES_HPP_
#define MINDIST_GENERIC_PRIMITIVES_HPP_

#include <cstddef>
#include <cstdint>
#include <mindist/search.hpp>

#include "checked_reads.hpp"

#if !defined(MINDIST_KERNEL_TARGET)
#error "define MINDIST_KERNEL_TARGET to the kernel's target before including the generic code"
#endif
// What every function of the generic code is compiled with: the kernel's target, always inlined.
#define MINDIST_KERNEL_ATTRIBUTES MINDIST_KERNEL_TARGET, gnu::always_inline

// Disabled here: positions are read by address from the sequence's start, each checked against the
// scanned range by the code that computes it; alignment needs the address as an integer; the hits
// of a group are indexed by a loop bounded by its size.
// NOLINTBEGIN(cppcoreguidelines-pro-bounds-pointer-arithmetic,cppcoreguidelines-pro-type-reinterpret-cast)
// NOLINTBEGIN(cppcoreguidelines-pro-bounds-constant-array-index)

namespace mindist::internal::generic {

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

// Whether P has LoadVectors for kCount vectors.
template <class P, std::size_t kCount>
concept LoadsVectors = requires(const typename P::Element* at,
                                typename P::Vector (&values)[kCount]) {
  P::LoadVectors(at, values);
};

// Whether any of the kCount vectors from `at` holds `a` or, if kBothValues, `b`.
template <class P, std::size_t kCount, bool kBothValues>
[[nodiscard, MINDIST_KERNEL_ATTRIBUTES]] inline bool VectorsHold(
    const typename P::Element* at, typename P::Vector all_a, typename P::Vector all_b) noexcept {
  typename P::Hit hits[kCount];
  if constexpr (LoadsVectors<P, kCount>) {
    typename P::Vector values[kCount];
    P::LoadVectors(at, values);
#pragma GCC unroll 32
    for (std::size_t v = 0; v < kCount; ++v) {
      hits[v] = kBothValues ? P::Join(P::Mark(values[v], all_a), P::Mark(values[v], all_b))
                            : P::Mark(values[v], all_a);
    }
  } else {
#pragma GCC unroll 32
    for (std::size_t v = 0; v < kCount; ++v) {
      const typename P::Vector values = P::Load(at + static_cast<Integer>(v) * P::kLanes);
      hits[v] = kBothValues ? P::Join(P::Mark(values, all_a), P::Mark(values, all_b))
                            : P::Mark(values, all_a);
    }
  }
  return P::Any(JoinAll<P, kCount>(&hits[0]));
}

}  // namespace mindist::internal::generic

// NOLINTEND(cppcoreguidelines-pro-bounds-constant-array-index)
// NOLINTEND(cppcoreguidelines-pro-bounds-pointer-arithmetic,cppcoreguidelines-pro-type-reinterpret-cast)

#endif  // MINDIST_GENERIC_PRIMITIVES_HPP_
