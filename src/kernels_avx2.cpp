// The AVX2 kernels: four positions to a 256-bit vector. The primitives below are all this file
// adds to the generic scans (generic/). Only they, the generic code instantiated on them and the
// two entry functions are compiled for AVX2, and they are called only on CPUs that have it; the
// file itself is built for baseline x86-64, like the rest of the library. The primitives lie in
// an unnamed namespace, so every template instantiated on them has internal linkage, and any
// inline function or template this file emits a copy of otherwise (from the standard headers, say)
// is baseline code: whichever copy the linker keeps runs on any CPU.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "kernels.hpp"

#define MINDIST_KERNEL_ATTRIBUTES gnu::target("avx2"), gnu::always_inline
#include "generic/one_pass.hpp"
#include "generic/pair_scan.hpp"

// Disabled in this file: the vector loads take __m256i pointers; the block's vectors are indexed
// by loops bounded by its size.
// NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast,cppcoreguidelines-pro-bounds-constant-array-index)
// NOLINTBEGIN(cppcoreguidelines-pro-bounds-pointer-arithmetic)

namespace mindist::internal {
namespace avx2 {
namespace {

struct Avx2 {
  static constexpr const char* kName = "avx2";
  static constexpr Integer kLanes = 4;
  static constexpr std::size_t kGroupVectors = 8;
  static constexpr std::size_t kNearVectors = 4;
  static constexpr bool kPartialLoads = false;
  using Vector = __m256i;
  using Hit = __m256i;  // all ones in a marked lane

  [[gnu::target("avx2"), gnu::always_inline]] static Vector Splat(Integer value) noexcept {
    return _mm256_set1_epi64x(value);
  }
  [[gnu::target("avx2"), gnu::always_inline]] static Vector Load(const Integer* at) noexcept {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  }
  [[gnu::target("avx2"), gnu::always_inline]] static Hit Mark(Vector values,
                                                              Vector value) noexcept {
    return _mm256_cmpeq_epi64(values, value);
  }
  [[gnu::target("avx2"), gnu::always_inline]] static Hit Join(Hit a, Hit b) noexcept {
    return _mm256_or_si256(a, b);
  }
  [[gnu::target("avx2"), gnu::always_inline]] static bool Any(Hit hit) noexcept {
    return _mm256_testz_si256(hit, hit) == 0;
  }
  [[gnu::target("avx2"), gnu::always_inline]] static unsigned Lanes(Hit hit) noexcept {
    return static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(hit)));
  }

  // One 32-bit lane for each of the eight positions in the compare results `a` and `b`: the low
  // halves of a's lanes and b's, in the order a0 a1 b0 b1 in the low 128 bits and a2 a3 b2 b3 in
  // the high ones.
  [[gnu::target("avx2"), gnu::always_inline]] static __m256i LowHalves(__m256i a,
                                                                       __m256i b) noexcept {
    return _mm256_castps_si256(
        _mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), 0b10'00'10'00));
  }

  // The mask of where `value` stands in the 32 positions of the eight vectors from `values`.
  // Packing four LowHalves twice leaves one byte for each position, but the packs work within each
  // 128-bit half: in the low half of the result stand positions 0, 1, 4, 5, 8, 9, ..., in the high
  // half 2, 3, 6, 7, ... One permutation of 32-bit pieces and one of bytes within each half put
  // them in order, and the top bit of each byte gives the mask.
  [[gnu::target("avx2"), gnu::always_inline]] static std::uint32_t HalfMask(const Vector* values,
                                                                            Vector value) noexcept {
    __m256i halves[4];
    for (std::size_t pair = 0; pair < 4; ++pair) {
      halves[pair] = LowHalves(Mark(values[2 * pair], value), Mark(values[2 * pair + 1], value));
    }
    const __m256i bytes = _mm256_packs_epi16(_mm256_packs_epi32(halves[0], halves[1]),
                                             _mm256_packs_epi32(halves[2], halves[3]));
    const __m256i pieces =
        _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    const __m256i ordered = _mm256_shuffle_epi8(
        pieces, _mm256_setr_epi8(0, 1, 4, 5, 2, 3, 6, 7, 8, 9, 12, 13, 10, 11, 14, 15, 0, 1, 4, 5,
                                 2, 3, 6, 7, 8, 9, 12, 13, 10, 11, 14, 15));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(ordered));
  }
  [[gnu::target("avx2"), gnu::always_inline]] static std::uint64_t BlockMask(
      const Vector (&values)[16], Vector value) noexcept {
    return HalfMask(&values[0], value) | std::uint64_t{HalfMask(&values[8], value)} << 32;
  }
};

}  // namespace
}  // namespace avx2

// Batches of 32 earlier positions: at 16384 alternating values they ran 3.8 times batches of 8
// (doc/performance.md, "Kernels written once").
[[gnu::target("avx2")]] Integer ScanAvx2(Sequence arr, Integer x, Integer y) noexcept {
  return generic::PairScan<avx2::Avx2, 32>(arr, x, y);
}

[[gnu::target("avx2")]] Integer OnePassAvx2(Sequence arr, Integer x, Integer y) noexcept {
  return generic::OnePass<avx2::Avx2>(arr, x, y);
}

}  // namespace mindist::internal

// NOLINTEND(cppcoreguidelines-pro-bounds-pointer-arithmetic)
// NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast,cppcoreguidelines-pro-bounds-constant-array-index)
