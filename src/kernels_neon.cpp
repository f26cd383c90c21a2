// The NEON kernels for arm64: two positions to a 128-bit vector. The primitives below are all this
// file adds to the generic scans (generic/). NEON is part of every AArch64 CPU, so the whole file
// is built for the baseline, as the rest of the library is, and the kernels need no CPU check.
#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

#include "kernels.hpp"

#define MINDIST_KERNEL_ATTRIBUTES gnu::always_inline
#include "generic/one_pass.hpp"
#include "generic/pair_scan.hpp"

// Disabled in this file: the block's vectors are indexed by loops bounded by its size.
// NOLINTBEGIN(cppcoreguidelines-pro-bounds-constant-array-index)

namespace mindist::internal {
namespace neon {
namespace {

struct Neon {
  static constexpr const char* kName = "neon";
  static constexpr Integer kLanes = 2;
  static constexpr std::size_t kGroupVectors = 16;
  static constexpr std::size_t kNearVectors = 8;
  static constexpr bool kPartialLoads = false;
  using Vector = int64x2_t;
  using Hit = uint64x2_t;  // all ones in a marked lane

  [[gnu::always_inline]] static Vector Splat(Integer value) noexcept { return vdupq_n_s64(value); }
  [[gnu::always_inline]] static Vector Load(const Integer* at) noexcept { return vld1q_s64(at); }
  [[gnu::always_inline]] static Hit Mark(Vector values, Vector value) noexcept {
    return vceqq_s64(values, value);
  }
  [[gnu::always_inline]] static Hit Join(Hit a, Hit b) noexcept { return vorrq_u64(a, b); }
  [[gnu::always_inline]] static bool Any(Hit hit) noexcept {
    return vmaxvq_u32(vreinterpretq_u32_u64(hit)) != 0;
  }
  [[gnu::always_inline]] static unsigned Lanes(Hit hit) noexcept {
    return static_cast<unsigned>((vgetq_lane_u64(hit, 0) & 1U) | (vgetq_lane_u64(hit, 1) & 2U));
  }

  // The mask of where `value` stands in the 64 positions of `values`. The compare results (all ones
  // or zero in each 64-bit lane) are narrowed in order, two vectors into one with lanes half as
  // wide, to 64 bytes of all ones or zero; each byte keeps the bit of its place in eight, and three
  // rounds of pairwise additions gather the bits of every eight bytes into one.
  [[gnu::always_inline]] static std::uint64_t BlockMask(const Vector (&values)[32],
                                                        Vector value) noexcept {
    uint32x4_t words[16];
#pragma GCC unroll 16
    for (std::size_t k = 0; k < 16; ++k) {
      words[k] = vuzp1q_u32(vreinterpretq_u32_u64(Mark(values[2 * k], value)),
                            vreinterpretq_u32_u64(Mark(values[2 * k + 1], value)));
    }
    uint16x8_t halves[8];
#pragma GCC unroll 8
    for (std::size_t k = 0; k < 8; ++k) {
      halves[k] =
          vuzp1q_u16(vreinterpretq_u16_u32(words[2 * k]), vreinterpretq_u16_u32(words[2 * k + 1]));
    }
    const uint8x16_t kBits = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    uint8x16_t bytes[4];
#pragma GCC unroll 4
    for (std::size_t k = 0; k < 4; ++k) {
      bytes[k] = vandq_u8(
          vuzp1q_u8(vreinterpretq_u8_u16(halves[2 * k]), vreinterpretq_u8_u16(halves[2 * k + 1])),
          kBits);
    }
    const uint8x16_t sum = vpaddq_u8(vpaddq_u8(bytes[0], bytes[1]), vpaddq_u8(bytes[2], bytes[3]));
    return vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(sum, sum)), 0);
  }
};

}  // namespace
}  // namespace neon

// Batches of 32 earlier positions, set from instruction counts under qemu-aarch64
// (doc/performance.md, "Kernels written once").
Integer ScanNeon(Sequence arr, Integer x, Integer y) noexcept {
  return generic::PairScan<neon::Neon, 32>(arr, x, y);
}

Integer OnePassNeon(Sequence arr, Integer x, Integer y) noexcept {
  return generic::OnePass<neon::Neon>(arr, x, y);
}

}  // namespace mindist::internal

// NOLINTEND(cppcoreguidelines-pro-bounds-constant-array-index)
