// The VSX kernel for ppc64el: 16 bytes of positions to a 128-bit vector (two of 64 bits, 16 of 8).
// The primitives below and the one line after them that makes the kernel are all this file adds
// to the generic scans (generic/). Debian's ppc64el baseline is POWER8, which has VSX and the
// instructions used here (the 64-bit compares, vbpermq), so the whole file is built for the
// baseline, as the rest of the library is, and the kernel needs no CPU check.
#include <altivec.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "kernels.hpp"

#define MINDIST_KERNEL_TARGET
#include "checked_reads.hpp"
#include "generic/entries.hpp"

// altivec.h defines these as words; the code below spells the types __vector and __bool.
#undef vector
#undef bool
#undef pixel

// Disabled in this file: the loads take the vector instructions' pointer types; the block's
// vectors are indexed by loops bounded by its size.
// NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast,cppcoreguidelines-pro-bounds-constant-array-index)

namespace mindist::internal::vsx {
namespace {

// The vector types of elements of type E: the lanes' own type (long long for 64 bits, which the
// vector instructions take rather than long), the values, and the compare results.
template <class E>
struct Types;
template <>
struct Types<std::int8_t> {
  using Lane = signed char;
  using Vector = __vector signed char;
  using Hit = __vector __bool char;
};
template <>
struct Types<std::int16_t> {
  using Lane = short;
  using Vector = __vector signed short;
  using Hit = __vector __bool short;
};
template <>
struct Types<std::int32_t> {
  using Lane = int;
  using Vector = __vector signed int;
  using Hit = __vector __bool int;
};
template <>
struct Types<std::int64_t> {
  using Lane = long long;
  using Vector = __vector signed long long;
  using Hit = __vector __bool long long;
};

using Bytes = __vector unsigned char;

// The bit numbers (counted from the register's most significant bit, as vbpermq counts) of one
// byte of each of the `lanes` lanes of a vector of `width`-byte lanes, for vbpermq to gather lane
// k's bit into bit k of its result; 128, which gathers a zero, for the rest. On little-endian POWER
// lane k's first byte is byte 15 - k * width from the top.
constexpr Bytes LaneBits(int width) {
  Bytes bits{};
  for (int k = 0; k < 16; ++k) {
    bits[k] = static_cast<unsigned char>(k < 16 / width ? (15 - k * width) * 8 : 128);
  }
  return bits;
}

// The primitives for elements of type E, 16 / sizeof(E) to a vector.
template <class E>
struct Vsx {
  using Element = E;
  static constexpr const char* kName = "vsx";
  static constexpr Integer kLanes = 16 / static_cast<Integer>(sizeof(E));
  static constexpr std::size_t kGroupVectors = 16;
  static constexpr std::size_t kNearVectors = 8;
  static constexpr bool kPartialLoads = false;  // POWER8 has no length-limited load
  using Lane = typename Types<E>::Lane;
  using Vector = typename Types<E>::Vector;
  using Hit = typename Types<E>::Hit;  // all ones in a marked lane

  [[MINDIST_KERNEL_ATTRIBUTES]] static Vector Splat(E value) noexcept {
    return vec_splats(static_cast<Lane>(value));
  }
  [[MINDIST_KERNEL_ATTRIBUTES]] static Vector Load(const E* at) noexcept {
    return vec_xl(0, reinterpret_cast<const Lane*>(Whole<sizeof(Vector)>(at)));
  }
  [[MINDIST_KERNEL_ATTRIBUTES]] static Hit Mark(Vector values, Vector value) noexcept {
    return vec_cmpeq(values, value);
  }
  [[MINDIST_KERNEL_ATTRIBUTES]] static Hit Join(Hit a, Hit b) noexcept { return vec_or(a, b); }
  [[MINDIST_KERNEL_ATTRIBUTES]] static bool Any(Hit hit) noexcept {
    return vec_any_ne(reinterpret_cast<Bytes>(hit), vec_splats(static_cast<unsigned char>(0)));
  }
  // Each lane's bit, gathered by vbpermq into the low 16 bits of the register's first doubleword
  // (element 1 on little-endian POWER).
  [[MINDIST_KERNEL_ATTRIBUTES]] static unsigned Gather(Bytes bytes, Bytes bits) noexcept {
    const auto gathered = reinterpret_cast<__vector unsigned long long>(vec_bperm(bytes, bits));
    return static_cast<unsigned>(vec_extract(gathered, 1));
  }
  [[MINDIST_KERNEL_ATTRIBUTES]] static unsigned Lanes(Hit hit) noexcept {
    return Gather(reinterpret_cast<Bytes>(hit), LaneBits(sizeof(E)));
  }

  // Packs the kCount vectors of compare results from `hits` in place, two into one with lanes half
  // as wide (which keeps each lane all ones or zero), until four vectors of one-byte lanes are
  // left, in order.
  template <std::size_t kCount, class H>
  [[MINDIST_KERNEL_ATTRIBUTES]] static void PackToFour(const H* hits, Bytes* bytes) noexcept {
    if constexpr (kCount == 4) {
#pragma GCC unroll 4
      for (std::size_t k = 0; k < 4; ++k) bytes[k] = reinterpret_cast<Bytes>(hits[k]);
    } else {
      using Narrower = decltype(vec_pack(hits[0], hits[1]));
      Narrower packed[kCount / 2];
#pragma GCC unroll 16
      for (std::size_t k = 0; k < kCount / 2; ++k) {
        // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic): all below kCount
        packed[k] = vec_pack(hits[2 * k], hits[2 * k + 1]);
      }
      PackToFour<kCount / 2>(&packed[0], bytes);
    }
  }

  // The mask of where `value` stands in the 64 positions of `values`: the compare results packed
  // to four vectors of bytes, in order, and each byte's bit gathered.
  [[MINDIST_KERNEL_ATTRIBUTES]] static std::uint64_t BlockMask(
      const Vector (&values)[static_cast<std::size_t>(64 / kLanes)], Vector value) noexcept {
    constexpr auto kVectors = static_cast<std::size_t>(64 / kLanes);
    Hit hits[kVectors];
#pragma GCC unroll 32
    for (std::size_t v = 0; v < kVectors; ++v) hits[v] = Mark(values[v], value);
    Bytes bytes[4];
    PackToFour<kVectors>(&hits[0], &bytes[0]);
    std::uint64_t mask = 0;
#pragma GCC unroll 4
    for (std::size_t k = 0; k < 4; ++k) {
      mask |= std::uint64_t{Gather(bytes[k], LaneBits(1))} << (16 * k);
    }
    return mask;
  }
};

}  // namespace

extern const Kernel kKernel;
constinit const Kernel kKernel =
    generic::MakeKernel<Vsx>({"vsx", 0, "VSX on POWER8, which every ppc64el CPU has", 16, 64});

}  // namespace mindist::internal::vsx

// NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast,cppcoreguidelines-pro-bounds-constant-array-index)
