// The AVX-512 kernels: eight positions to a 512-bit vector, compared straight into mask registers
// where a lane mask is wanted. The primitives below are all this file adds to the generic scans
// (generic/). Only they, the generic code instantiated on them and the two entry functions are
// compiled for AVX-512 (the foundation, AVX-512F, and for 64-bit masks of bytes AVX-512BW), and
// they are called only where the CPU has both and the operating system saves the mask and 512-bit
// registers; the file itself is built for baseline x86-64, like the rest of the library. The
// primitives lie in an unnamed namespace, so every template instantiated on them has internal
// linkage, and any inline function or template this file emits a copy of otherwise (from the
// standard headers, say) is baseline code: whichever copy the linker keeps runs on any CPU.
//
// Pieces shorter than a vector are read with masked loads, whose mask covers only positions inside
// the range: the lanes left out are not read at all, so nothing outside the range is touched.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "kernels.hpp"

#define MINDIST_KERNEL_ATTRIBUTES gnu::target("avx512f,avx512bw"), gnu::always_inline
#include "generic/one_pass.hpp"
#include "generic/pair_scan.hpp"

// Disabled in this file: the block's vectors are indexed by loops bounded by its size.
// NOLINTBEGIN(cppcoreguidelines-pro-bounds-constant-array-index)

namespace mindist::internal {
namespace avx512 {
namespace {

struct Avx512 {
  static constexpr const char* kName = "avx512";
  static constexpr Integer kLanes = 8;
  static constexpr std::size_t kGroupVectors = 8;
  static constexpr std::size_t kNearVectors = 8;
  static constexpr bool kPartialLoads = true;
  using Vector = __m512i;
  // A lane's difference (xor) from the value compared with: zero where they are equal. Joined and
  // tested with vector instructions, which leaves the mask registers to the lane masks.
  using Hit = __m512i;

  [[gnu::target("avx512f"), gnu::always_inline]] static Vector Splat(Integer value) noexcept {
    return _mm512_set1_epi64(value);
  }
  [[gnu::target("avx512f"), gnu::always_inline]] static Vector Load(const Integer* at) noexcept {
    return _mm512_loadu_si512(at);
  }
  [[gnu::target("avx512f"), gnu::always_inline]] static Hit Mark(Vector values,
                                                                 Vector value) noexcept {
    return _mm512_xor_si512(values, value);
  }
  // The smaller difference in each lane, unsigned. (The unmasked intrinsic's undefined
  // pass-through makes GCC 12 warn of an uninitialised value, here and below.)
  [[gnu::target("avx512f"), gnu::always_inline]] static Hit Join(Hit a, Hit b) noexcept {
    return _mm512_maskz_min_epu64(static_cast<__mmask8>(0xFF), a, b);
  }
  [[gnu::target("avx512f"), gnu::always_inline]] static bool Any(Hit hit) noexcept {
    return _mm512_testn_epi64_mask(hit, hit) != 0;
  }
  [[gnu::target("avx512f"), gnu::always_inline]] static unsigned Lanes(Hit hit) noexcept {
    return _mm512_testn_epi64_mask(hit, hit);
  }
  [[gnu::target("avx512f"), gnu::always_inline]] static unsigned PartialLanes(
      const Integer* at, Integer count, Vector value) noexcept {
    const auto lanes = static_cast<__mmask8>((1U << count) - 1);
    return _mm512_mask_cmpeq_epi64_mask(lanes, _mm512_maskz_loadu_epi64(lanes, at), value);
  }

  // Each lane's byte of the vector `lanes`, narrowed with unsigned saturation: zero stays zero and
  // any other value stays non-zero.
  [[gnu::target("avx512f"), gnu::always_inline]] static __m128i NarrowToBytes(
      __m512i lanes) noexcept {
    return _mm512_maskz_cvtusepi64_epi8(static_cast<__mmask8>(0xFF), lanes);
  }
  // Each vector's difference from `value`, each lane narrowed to a byte, the eight vectors' bytes
  // side by side, and one test of the 64 bytes gives the mask.
  [[gnu::target("avx512f,avx512bw"), gnu::always_inline]] static std::uint64_t BlockMask(
      const Vector (&values)[8], Vector value) noexcept {
    __m128i pairs[4];
#pragma GCC unroll 4
    for (std::size_t pair = 0; pair < 4; ++pair) {
      pairs[pair] = _mm_unpacklo_epi64(NarrowToBytes(Mark(values[2 * pair], value)),
                                       NarrowToBytes(Mark(values[2 * pair + 1], value)));
    }
    const __m256i low = _mm256_inserti128_si256(_mm256_castsi128_si256(pairs[0]), pairs[1], 1);
    const __m256i high = _mm256_inserti128_si256(_mm256_castsi128_si256(pairs[2]), pairs[3], 1);
    const __m512i bytes =
        _mm512_maskz_inserti64x4(static_cast<__mmask8>(0xFF), _mm512_castsi256_si512(low), high, 1);
    return _cvtmask64_u64(_mm512_testn_epi8_mask(bytes, bytes));
  }
};

}  // namespace
}  // namespace avx512

// Batches of 32 earlier positions: at 16384 alternating values they ran 4.0 times batches of 8
// (doc/performance.md, "Kernels written once").
[[gnu::target("avx512f,avx512bw")]] Integer ScanAvx512(Sequence arr, Integer x,
                                                       Integer y) noexcept {
  return generic::PairScan<avx512::Avx512, 32>(arr, x, y);
}

[[gnu::target("avx512f,avx512bw")]] Integer OnePassAvx512(Sequence arr, Integer x,
                                                          Integer y) noexcept {
  return generic::OnePass<avx512::Avx512>(arr, x, y);
}

}  // namespace mindist::internal

// NOLINTEND(cppcoreguidelines-pro-bounds-constant-array-index)
