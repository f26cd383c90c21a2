// The NEON kernel for arm64: 16 bytes of positions to a 128-bit vector (two of 64 bits, 16 of 8).
// The primitives below and the one line after them that makes the kernel are all this file adds
// to the generic scans (generic/). NEON is part of every AArch64 CPU, so the whole file is built
// for the baseline, as the rest of the library is, and the kernel needs no CPU check.
#include <arm_neon.h>

#include <cstddef>
#include <cstdint>
#include <span>

#include "kernels.hpp"

#define MINDIST_KERNEL_TARGET
#include "checked_reads.hpp"
#include "generic/entries.hpp"

// Disabled in this file: the block's vectors are indexed by loops bounded by its size.
// NOLINTBEGIN(cppcoreguidelines-pro-bounds-constant-array-index)

namespace mindist::internal::neon {
namespace {

// The NEON vector types of elements of type E, signed for the values and unsigned for the
// compare results.
template <class E>
struct Types;
template <>
struct Types<std::int8_t> {
  using Vector = int8x16_t;
  using Hit = uint8x16_t;
};
template <>
struct Types<std::int16_t> {
  using Vector = int16x8_t;
  using Hit = uint16x8_t;
};
template <>
struct Types<std::int32_t> {
  using Vector = int32x4_t;
  using Hit = uint32x4_t;
};
template <>
struct Types<std::int64_t> {
  using Vector = int64x2_t;
  using Hit = uint64x2_t;
};

// The primitives for elements of type E, 16 / sizeof(E) to a vector.
template <class E>
struct Neon {
  using Element = E;
  static constexpr const char* kName = "neon";
  static constexpr Integer kLanes = 16 / static_cast<Integer>(sizeof(E));
  static constexpr std::size_t kGroupVectors = 16;
  static constexpr std::size_t kNearVectors = 8;
  static constexpr bool kPartialLoads = false;
  using Vector = typename Types<E>::Vector;
  using Hit = typename Types<E>::Hit;  // all ones in a marked lane

  [[MINDIST_KERNEL_ATTRIBUTES]] static Vector Splat(E value) noexcept {
    if constexpr (sizeof(E) == 1) {
      return vdupq_n_s8(value);
    } else if constexpr (sizeof(E) == 2) {
      return vdupq_n_s16(value);
    } else if constexpr (sizeof(E) == 4) {
      return vdupq_n_s32(value);
    } else {
      return vdupq_n_s64(value);
    }
  }
  [[MINDIST_KERNEL_ATTRIBUTES]] static Vector Load(const E* at) noexcept {
    if constexpr (sizeof(E) == 1) {
      return vld1q_s8(Whole<sizeof(Vector)>(at));
    } else if constexpr (sizeof(E) == 2) {
      return vld1q_s16(Whole<sizeof(Vector)>(at));
    } else if constexpr (sizeof(E) == 4) {
      return vld1q_s32(Whole<sizeof(Vector)>(at));
    } else {
      return vld1q_s64(Whole<sizeof(Vector)>(at));
    }
  }
  [[MINDIST_KERNEL_ATTRIBUTES]] static Hit Mark(Vector values, Vector value) noexcept {
    if constexpr (sizeof(E) == 1) {
      return vceqq_s8(values, value);
    } else if constexpr (sizeof(E) == 2) {
      return vceqq_s16(values, value);
    } else if constexpr (sizeof(E) == 4) {
      return vceqq_s32(values, value);
    } else {
      return vceqq_s64(values, value);
    }
  }
  [[MINDIST_KERNEL_ATTRIBUTES]] static uint8x16_t Bytes(Hit hit) noexcept {
    if constexpr (sizeof(E) == 1) {
      return hit;
    } else if constexpr (sizeof(E) == 2) {
      return vreinterpretq_u8_u16(hit);
    } else if constexpr (sizeof(E) == 4) {
      return vreinterpretq_u8_u32(hit);
    } else {
      return vreinterpretq_u8_u64(hit);
    }
  }
  [[MINDIST_KERNEL_ATTRIBUTES]] static Hit Join(Hit a, Hit b) noexcept {
    if constexpr (sizeof(E) == 1) {
      return vorrq_u8(a, b);
    } else if constexpr (sizeof(E) == 2) {
      return vorrq_u16(a, b);
    } else if constexpr (sizeof(E) == 4) {
      return vorrq_u32(a, b);
    } else {
      return vorrq_u64(a, b);
    }
  }
  [[MINDIST_KERNEL_ATTRIBUTES]] static bool Any(Hit hit) noexcept {
    return vmaxvq_u32(vreinterpretq_u32_u8(Bytes(hit))) != 0;
  }
  // Each lane's bit, from its all-ones or zero: the bits of its place kept, and added across.
  [[MINDIST_KERNEL_ATTRIBUTES]] static unsigned Lanes(Hit hit) noexcept {
    if constexpr (sizeof(E) == 1) {
      const uint8x16_t kBits = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
      const uint8x16_t bits = vandq_u8(hit, kBits);
      return vaddv_u8(vget_low_u8(bits)) | static_cast<unsigned>(vaddv_u8(vget_high_u8(bits))) << 8;
    } else if constexpr (sizeof(E) == 2) {
      const uint16x8_t kBits = {1, 2, 4, 8, 16, 32, 64, 128};
      return vaddvq_u16(vandq_u16(hit, kBits));
    } else if constexpr (sizeof(E) == 4) {
      const uint32x4_t kBits = {1, 2, 4, 8};
      return vaddvq_u32(vandq_u32(hit, kBits));
    } else {
      return static_cast<unsigned>((vgetq_lane_u64(hit, 0) & 1U) | (vgetq_lane_u64(hit, 1) & 2U));
    }
  }

  // Narrows the kCount vectors of compare results from `bytes` in place, two into one with lanes
  // half as wide (the even bytes of the pair, which keep each lane all ones or zero), until four
  // vectors of one-byte lanes are left.
  template <std::size_t kCount>
  [[MINDIST_KERNEL_ATTRIBUTES]] static void NarrowToFour(uint8x16_t* bytes) noexcept {
    if constexpr (kCount > 4) {
#pragma GCC unroll 16
      for (std::size_t k = 0; k < kCount / 2; ++k) {
        // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic): all below kCount
        bytes[k] = vuzp1q_u8(bytes[2 * k], bytes[2 * k + 1]);
      }
      NarrowToFour<kCount / 2>(bytes);
    }
  }

  // The mask of where `value` stands in the 64 positions of `values`. The compare results (all ones
  // or zero in each lane) are narrowed in order, two vectors into one with lanes half as wide
  // (the even bytes of the pair, which keep each lane all ones or zero), to 64 bytes of all ones
  // or zero; each byte keeps the bit of its place in eight, and three rounds of pairwise additions
  // gather the bits of every eight bytes into one.
  [[MINDIST_KERNEL_ATTRIBUTES]] static std::uint64_t BlockMask(
      const Vector (&values)[static_cast<std::size_t>(64 / kLanes)], Vector value) noexcept {
    constexpr auto kVectors = static_cast<std::size_t>(64 / kLanes);
    uint8x16_t bytes[kVectors];
#pragma GCC unroll 32
    for (std::size_t v = 0; v < kVectors; ++v) bytes[v] = Bytes(Mark(values[v], value));
    NarrowToFour<kVectors>(&bytes[0]);
    const uint8x16_t kBits = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
#pragma GCC unroll 4
    for (std::size_t k = 0; k < 4; ++k) bytes[k] = vandq_u8(bytes[k], kBits);
    const uint8x16_t sum = vpaddq_u8(vpaddq_u8(bytes[0], bytes[1]), vpaddq_u8(bytes[2], bytes[3]));
    return vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(sum, sum)), 0);
  }
};

}  // namespace

// The shortest counts were set from instruction counts under qemu-aarch64 (qemu 7.2, g++ 12 -O3,
// counted as tests/kernel_counts.sh counts), since no arm64 hardware was at hand. Pair by pair each
// count is the first from which this scan executes fewer instructions than the portable one on
// alternating values, the worst case, and on the three inputs together. int8 from 16, its first
// whole vector (66 against 181 alternating; at 12, 188 against 145). int16 from 8 (58 against 109
// alternating; more on unmatched values at 10 to 15, by up to 27 %, and on random ones at 10).
// int32 from 16 (126 against 179 alternating, 120 against 115 unmatched; at 15, 429 against 423
// together). int64 from 65: up to 64 the portable scan takes the sequence on its masks too, and
// from 12 to 64 this scan executes 1.15 to 1.25 times its instructions on random and alternating
// values (720 against 619 alternating at 64), 0.4 to 0.7 times on unmatched ones from 16; past 64
// the portable scan's cost on alternating values grows with the square (972 at 65 and 6942 at 80,
// against 750 and 913), while on random values this scan executes more up to 73 (761 against 640
// at 65). In one pass it executed fewer on all three inputs from 64, the first whole block.
extern const Kernel kKernel;
// NOLINTNEXTLINE(cppcoreguidelines-interfaces-global-init): the shorter kernel's address
constinit const Kernel kKernel =
    generic::MakeKernel<Neon>({"neon",
                               0,
                               "NEON, which every AArch64 CPU has",
                               portable::kKernel,
                               {{16, 64}, {8, 64}, {16, 64}, {65, 64}}});

}  // namespace mindist::internal::neon

// NOLINTEND(cppcoreguidelines-pro-bounds-constant-array-index)
