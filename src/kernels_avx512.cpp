// The AVX-512 kernel: 64 bytes of positions to a 512-bit vector (eight of 64 bits, 64 of 8),
// compared straight into mask registers where a lane mask is wanted. The primitives below and the
// one line after them that makes the kernel are all this file adds to the generic scans
// (generic/). Only they and the generic code instantiated on them are compiled for AVX-512 (the
// foundation, AVX-512F, and for 64-bit masks of bytes AVX-512BW), and they are called only where
// the CPU has both and the operating system saves the mask and 512-bit registers; the file itself
// is built for baseline x86-64, like the rest of the library. The primitives lie in an unnamed
// namespace, so every template instantiated on them has internal linkage, and any inline function
// or template this file emits a copy of otherwise (from the standard headers, say) is baseline
// code: whichever copy the linker keeps runs on any CPU.
//
// Pieces shorter than a vector are read with masked loads, whose mask covers only positions inside
// the range: the lanes left out are not read at all, so nothing outside the range is touched.
#include <immintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "kernels.hpp"

#define MINDIST_KERNEL_TARGET gnu::target("avx512f,avx512bw")
#include "checked_reads.hpp"
#include "generic/entries.hpp"

// Disabled in this file: the block's vectors are indexed by loops bounded by its size.
// NOLINTBEGIN(cppcoreguidelines-pro-bounds-constant-array-index)

namespace mindist::internal::avx512 {
namespace {

// The primitives for elements of type E, 64 / sizeof(E) to a vector.
template <class E>
struct Avx512 {
  using Element = E;
  static constexpr const char* kName = "avx512";
  static constexpr Integer kLanes = 64 / static_cast<Integer>(sizeof(E));
  static constexpr std::size_t kGroupVectors = 8;
  static constexpr std::size_t kNearVectors = 8;
  static constexpr bool kPartialLoads = true;
  using Vector = __m512i;
  // A lane's difference (xor) from the value compared with: zero where they are equal. Joined and
  // tested with vector instructions, which leaves the mask registers to the lane masks.
  using Hit = __m512i;
  // One bit for each lane.
  using LaneMask = std::conditional_t<kLanes == 64, std::uint64_t, unsigned>;

  [[MINDIST_KERNEL_ATTRIBUTES]] static Vector Splat(E value) noexcept {
    if constexpr (sizeof(E) == 1) {
      return _mm512_set1_epi8(static_cast<char>(value));
    } else if constexpr (sizeof(E) == 2) {
      return _mm512_set1_epi16(value);
    } else if constexpr (sizeof(E) == 4) {
      return _mm512_set1_epi32(value);
    } else {
      return _mm512_set1_epi64(value);
    }
  }
  [[MINDIST_KERNEL_ATTRIBUTES]] static Vector Load(const E* at) noexcept {
    return _mm512_loadu_si512(Whole<sizeof(Vector)>(at));
  }
  [[MINDIST_KERNEL_ATTRIBUTES]] static Hit Mark(Vector values, Vector value) noexcept {
    return _mm512_xor_si512(values, value);
  }
  // The smaller difference in each lane, unsigned. (The unmasked intrinsics' undefined
  // pass-through makes GCC 12 warn of an uninitialised value, here and below.)
  [[MINDIST_KERNEL_ATTRIBUTES]] static Hit Join(Hit a, Hit b) noexcept {
    if constexpr (sizeof(E) == 1) {
      return _mm512_maskz_min_epu8(~__mmask64{0}, a, b);
    } else if constexpr (sizeof(E) == 2) {
      return _mm512_maskz_min_epu16(~__mmask32{0}, a, b);
    } else if constexpr (sizeof(E) == 4) {
      return _mm512_maskz_min_epu32(static_cast<__mmask16>(0xFFFF), a, b);
    } else {
      return _mm512_maskz_min_epu64(static_cast<__mmask8>(0xFF), a, b);
    }
  }
  [[MINDIST_KERNEL_ATTRIBUTES]] static LaneMask Lanes(Hit hit) noexcept {
    if constexpr (sizeof(E) == 1) {
      return _cvtmask64_u64(_mm512_testn_epi8_mask(hit, hit));
    } else if constexpr (sizeof(E) == 2) {
      return _cvtmask32_u32(_mm512_testn_epi16_mask(hit, hit));
    } else if constexpr (sizeof(E) == 4) {
      return _mm512_testn_epi32_mask(hit, hit);
    } else {
      return _mm512_testn_epi64_mask(hit, hit);
    }
  }
  [[MINDIST_KERNEL_ATTRIBUTES]] static bool Any(Hit hit) noexcept { return Lanes(hit) != 0; }
  // The lanes below `count`, 0 to kLanes.
  [[gnu::always_inline]] static LaneMask First(Integer count) noexcept {
    if constexpr (kLanes == 64) {
      return count == 0 ? 0 : ~std::uint64_t{0} >> (64 - count);
    } else {
      return static_cast<LaneMask>((std::uint64_t{1} << count) - 1);
    }
  }
  [[MINDIST_KERNEL_ATTRIBUTES]] static LaneMask PartialLanes(const E* at, Integer count,
                                                             Vector value) noexcept {
    const LaneMask lanes = First(count);
    // The lanes the load reads are those of its mask, up to the highest: checked as they are, so
    // that a mask wider than the count cannot read past the range unseen.
    const auto reach = static_cast<Integer>(std::bit_width(std::uint64_t{lanes}));
    if constexpr (sizeof(E) == 1) {
      return _cvtmask64_u64(_mm512_mask_cmpeq_epi8_mask(
          lanes, _mm512_maskz_loadu_epi8(lanes, Partial(at, reach)), value));
    } else if constexpr (sizeof(E) == 2) {
      return _cvtmask32_u32(_mm512_mask_cmpeq_epi16_mask(
          lanes, _mm512_maskz_loadu_epi16(lanes, Partial(at, reach)), value));
    } else if constexpr (sizeof(E) == 4) {
      const auto mask = static_cast<__mmask16>(lanes);
      return _mm512_mask_cmpeq_epi32_mask(mask, _mm512_maskz_loadu_epi32(mask, Partial(at, reach)),
                                          value);
    } else {
      const auto mask = static_cast<__mmask8>(lanes);
      return _mm512_mask_cmpeq_epi64_mask(mask, _mm512_maskz_loadu_epi64(mask, Partial(at, reach)),
                                          value);
    }
  }

  // Each lane's byte of the vector `lanes` of 64-bit lanes, narrowed with unsigned saturation:
  // zero stays zero and any other value stays non-zero.
  [[MINDIST_KERNEL_ATTRIBUTES]] static __m128i NarrowToBytes(__m512i lanes) noexcept {
    return _mm512_maskz_cvtusepi64_epi8(static_cast<__mmask8>(0xFF), lanes);
  }
  // The mask of the 64 positions of the 64 / kLanes vectors from `values`. Narrower elements:
  // each vector's lane mask in its place. 64-bit elements: each vector's difference from `value`,
  // each lane narrowed to a byte, the eight vectors' bytes side by side, and one test of the 64
  // bytes gives the mask.
  [[MINDIST_KERNEL_ATTRIBUTES]] static std::uint64_t BlockMask(
      const Vector (&values)[static_cast<std::size_t>(64 / kLanes)], Vector value) noexcept {
    if constexpr (sizeof(E) < 8) {
      std::uint64_t mask = 0;
#pragma GCC unroll 4
      for (std::size_t v = 0; v < static_cast<std::size_t>(64 / kLanes); ++v) {
        mask |= std::uint64_t{Lanes(Mark(values[v], value))} << (v * kLanes);
      }
      return mask;
    } else {
      __m128i pairs[4];
#pragma GCC unroll 4
      for (std::size_t pair = 0; pair < 4; ++pair) {
        pairs[pair] = _mm_unpacklo_epi64(NarrowToBytes(Mark(values[2 * pair], value)),
                                         NarrowToBytes(Mark(values[2 * pair + 1], value)));
      }
      const __m256i low = _mm256_inserti128_si256(_mm256_castsi128_si256(pairs[0]), pairs[1], 1);
      const __m256i high = _mm256_inserti128_si256(_mm256_castsi128_si256(pairs[2]), pairs[3], 1);
      const __m512i bytes = _mm512_maskz_inserti64x4(static_cast<__mmask8>(0xFF),
                                                     _mm512_castsi256_si512(low), high, 1);
      return _cvtmask64_u64(_mm512_testn_epi8_mask(bytes, bytes));
    }
  }
};

}  // namespace
}  // namespace mindist::internal::avx512

// The AVX2 kernel (kernels_avx2.cpp), which is built wherever this one is.
namespace mindist::internal::avx2 {
extern const Kernel kKernel;
}  // namespace mindist::internal::avx2

namespace mindist::internal::avx512 {

// The shortest counts of each width, {pair by pair, one pass} from int8 to int64, are set from the
// benchmarks' short counts of each width on random, alternating and unmatched values
// (bench/search_bench, Width/*/short_*; doc/performance.md, "The shortest counts of each width"):
// below them the AVX2 kernel takes the count, and hands it on by its own. The masked one pass leads
// from 8 positions at every width. Pair by pair, a sequence of up to 128 positions is scanned on
// its masks, and this scan goes from 8 positions at every width: there it is 1.5 to 1.8 times as
// fast as the portable scan on alternating values (3.1 to 3.8 ns against 5.2 to 5.8), and up to
// 1.2 times slower on random and unmatched int16 and int32 values, the smaller miss; from 12 it
// leads on all three.
extern const Kernel kKernel;
// NOLINTNEXTLINE(cppcoreguidelines-interfaces-global-init): the shorter kernel's address
constinit const Kernel kKernel = generic::MakeKernel<Avx512>(
    {"avx512",
     kAvx2 | kAvx512,
     "AVX2, AVX-512F and AVX-512BW, with the operating system saving the mask and 512-bit "
     "registers",
     avx2::kKernel,
     {{8, 8}, {8, 8}, {8, 8}, {8, 8}}});

}  // namespace mindist::internal::avx512

// NOLINTEND(cppcoreguidelines-pro-bounds-constant-array-index)
