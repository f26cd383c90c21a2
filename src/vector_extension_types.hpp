// What the VSX (ppc64el) and s390x vector-facility kernels share: both are written with the same
// vector language extension (AltiVec's __vector and __bool, which GCC and clang take on POWER and,
// with -mzvector, on z/Architecture), so their vector types and the packing of compare results are
// the same. Included by those kernels' files alone, after <altivec.h> or <vecintrin.h> and the
// generic code.
#ifndef MINDIST_VECTOR_EXTENSION_TYPES_HPP_
#define MINDIST_VECTOR_EXTENSION_TYPES_HPP_

#include <cstddef>
#include <cstdint>
#include <mindist/search.hpp>

#include "checked_reads.hpp"
#include "generic/primitives.hpp"

// Disabled here: the packed vectors are indexed by loops bounded by their count.
// NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast,cppcoreguidelines-pro-bounds-constant-array-index)

namespace mindist::internal::vector_extension {
// Internal to each file that includes it, as a kernel's primitives are (primitives.hpp).
namespace {  // NOLINT(cert-dcl59-cpp,google-build-namespaces)

// The vector types of elements of type E: the lanes' own type (long long for 64 bits, which the
// vector instructions take rather than long), the values, the compare results and the same bits
// as unsigned lanes.
template <class E>
struct Types;
template <>
struct Types<std::int8_t> {
  using Lane = signed char;
  using Vector = __vector signed char;
  using Hit = __vector __bool char;
  using Unsigned = __vector unsigned char;
};
template <>
struct Types<std::int16_t> {
  using Lane = short;
  using Vector = __vector signed short;
  using Hit = __vector __bool short;
  using Unsigned = __vector unsigned short;
};
template <>
struct Types<std::int32_t> {
  using Lane = int;
  using Vector = __vector signed int;
  using Hit = __vector __bool int;
  using Unsigned = __vector unsigned int;
};
template <>
struct Types<std::int64_t> {
  using Lane = long long;
  using Vector = __vector signed long long;
  using Hit = __vector __bool long long;
  using Unsigned = __vector unsigned long long;
};

// Packs the kCount vectors of compare results `hits` two into one with lanes half as wide
// (vec_pack, which keeps each lane all ones or zero and the lanes in order), until four vectors of
// one-byte lanes are left: the 64 positions of a block, in order, as bytes.
template <std::size_t kCount, class H>
[[MINDIST_KERNEL_ATTRIBUTES]] inline void PackToFour(const H (&hits)[kCount],
                                                     __vector __bool char (&bytes)[4]) noexcept {
  if constexpr (kCount == 4) {
#pragma GCC unroll 4
    for (std::size_t k = 0; k < 4; ++k) bytes[k] = reinterpret_cast<__vector __bool char>(hits[k]);
  } else {
    decltype(vec_pack(hits[0], hits[1])) packed[kCount / 2];
#pragma GCC unroll 16
    for (std::size_t k = 0; k < kCount / 2; ++k) packed[k] = vec_pack(hits[2 * k], hits[2 * k + 1]);
    PackToFour(packed, bytes);
  }
}

// What the primitives of both kernels (primitives.hpp) have in common, for elements of type E: 16
// bytes of positions to a vector, loaded, compared and joined alike; each kernel's struct derives
// from this and adds its name, its lane masks and its tests of a vector.
template <class E>
struct Lanewise {
  using Element = E;
  static constexpr Integer kLanes = 16 / static_cast<Integer>(sizeof(E));
  static constexpr std::size_t kGroupVectors = 16;
  static constexpr std::size_t kNearVectors = 8;
  using Lane = typename Types<E>::Lane;
  using Vector = typename Types<E>::Vector;
  using Hit = typename Types<E>::Hit;  // all ones in a marked lane
  using Unsigned = typename Types<E>::Unsigned;

  [[MINDIST_KERNEL_ATTRIBUTES]] static Vector Splat(E value) noexcept {
    return vec_splats(static_cast<Lane>(value));
  }
  [[MINDIST_KERNEL_ATTRIBUTES]] static Vector Load(const E* at) noexcept {
    return vec_xl(0L, reinterpret_cast<const Lane*>(Whole<sizeof(Vector)>(at)));
  }
  [[MINDIST_KERNEL_ATTRIBUTES]] static Hit Mark(Vector values, Vector value) noexcept {
    return vec_cmpeq(values, value);
  }
  [[MINDIST_KERNEL_ATTRIBUTES]] static Hit Join(Hit a, Hit b) noexcept { return a | b; }

  // The 64 positions of `values` (64 / kLanes vectors from consecutive addresses) compared with
  // `value`, as four vectors of bytes, all ones where a position holds it, in order.
  [[MINDIST_KERNEL_ATTRIBUTES]] static void BlockBytes(
      const Vector (&values)[static_cast<std::size_t>(64 / kLanes)], Vector value,
      __vector __bool char (&bytes)[4]) noexcept {
    constexpr auto kVectors = static_cast<std::size_t>(64 / kLanes);
    Hit hits[kVectors];
#pragma GCC unroll 32
    for (std::size_t v = 0; v < kVectors; ++v) hits[v] = Mark(values[v], value);
    PackToFour(hits, bytes);
  }
};

}  // namespace
}  // namespace mindist::internal::vector_extension

// NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast,cppcoreguidelines-pro-bounds-constant-array-index)

#endif  // MINDIST_VECTOR_EXTENSION_TYPES_HPP_
