// The AVX2 kernel: 32 bytes of positions to a 256-bit vector (four of 64 bits, 32 of 8). The
// primitives below and the one line after them that makes the kernel are all this file adds to the
// generic scans (generic/). Only they and the generic code instantiated on them are compiled for
// AVX2, and they are called only on CPUs that have it; the file itself is built for baseline
// x86-64, like the rest of the library. The primitives lie in an unnamed namespace, so every
// template instantiated on them has internal linkage, and any inline function or template this
// file emits a copy of otherwise (from the standard headers, say) is baseline code: whichever copy
// the linker keeps runs on any CPU.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <span>

#include "kernels.hpp"

#define MINDIST_KERNEL_TARGET gnu::target("avx2")
#include "checked_reads.hpp"
#include "generic/entries.hpp"

// Disabled in this file: the vector loads take __m256i pointers; the block's vectors are indexed
// by loops bounded by its size.
// NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast,cppcoreguidelines-pro-bounds-constant-array-index)
// NOLINTBEGIN(cppcoreguidelines-pro-bounds-pointer-arithmetic)

namespace mindist::internal::avx2 {
namespace {

// The primitives for elements of type E, 32 / sizeof(E) to a vector.
template <class E>
struct Avx2 {
  using Element = E;
  static constexpr const char* kName = "avx2";
  static constexpr Integer kLanes = 32 / static_cast<Integer>(sizeof(E));
  static constexpr std::size_t kGroupVectors = 8;
  static constexpr std::size_t kNearVectors = 4;
  static constexpr bool kPartialLoads = false;
  using Vector = __m256i;
  using Hit = __m256i;  // all ones in a marked lane

  [[MINDIST_KERNEL_ATTRIBUTES]] static Vector Splat(E value) noexcept {
    if constexpr (sizeof(E) == 1) {
      return _mm256_set1_epi8(static_cast<char>(value));
    } else if constexpr (sizeof(E) == 2) {
      return _mm256_set1_epi16(value);
    } else if constexpr (sizeof(E) == 4) {
      return _mm256_set1_epi32(value);
    } else {
      return _mm256_set1_epi64x(value);
    }
  }
  [[MINDIST_KERNEL_ATTRIBUTES]] static Vector Load(const E* at) noexcept {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Whole<sizeof(Vector)>(at)));
  }
  [[MINDIST_KERNEL_ATTRIBUTES]] static Hit Mark(Vector values, Vector value) noexcept {
    if constexpr (sizeof(E) == 1) {
      return _mm256_cmpeq_epi8(values, value);
    } else if constexpr (sizeof(E) == 2) {
      return _mm256_cmpeq_epi16(values, value);
    } else if constexpr (sizeof(E) == 4) {
      return _mm256_cmpeq_epi32(values, value);
    } else {
      return _mm256_cmpeq_epi64(values, value);
    }
  }
  [[MINDIST_KERNEL_ATTRIBUTES]] static Hit Join(Hit a, Hit b) noexcept {
    return _mm256_or_si256(a, b);
  }
  [[MINDIST_KERNEL_ATTRIBUTES]] static bool Any(Hit hit) noexcept {
    return _mm256_testz_si256(hit, hit) == 0;
  }
  [[MINDIST_KERNEL_ATTRIBUTES]] static unsigned Lanes(Hit hit) noexcept {
    if constexpr (sizeof(E) == 1) {
      return static_cast<unsigned>(_mm256_movemask_epi8(hit));
    } else if constexpr (sizeof(E) == 2) {
      // Packed to bytes within each 128-bit half: lanes 0-7 in bytes 0-7, lanes 8-15 in 16-23.
      const auto bytes = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_packs_epi16(hit, hit)));
      return (bytes & 0xFFU) | ((bytes >> 8) & 0xFF00U);
    } else if constexpr (sizeof(E) == 4) {
      return static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(hit)));
    } else {
      return static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(hit)));
    }
  }

  // One 32-bit lane for each of the eight positions in the compare results `a` and `b` of 64-bit
  // lanes: the low halves of a's lanes and b's, in the order a0 a1 b0 b1 in the low 128 bits and
  // a2 a3 b2 b3 in the high ones.
  [[MINDIST_KERNEL_ATTRIBUTES]] static __m256i LowHalves(__m256i a, __m256i b) noexcept {
    return _mm256_castps_si256(
        _mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), 0b10'00'10'00));
  }

  // The mask of where `value` stands in the 32 positions of the 32 / kLanes vectors from
  // `values`. The compare results are packed, with signed saturation that keeps all ones and
  // zeros, down to one byte for each position (64-bit lanes first to 32 with LowHalves); the
  // packs work within each 128-bit half, so the bytes stand in 32-bit (or 64-bit) pieces out of
  // order, which one permutation puts back, and the top bit of each byte gives the mask.
  [[MINDIST_KERNEL_ATTRIBUTES]] static std::uint32_t HalfMask(const Vector* values,
                                                              Vector value) noexcept {
    if constexpr (sizeof(E) == 1) {
      return Lanes(Mark(values[0], value));
    } else if constexpr (sizeof(E) == 2) {
      // Low half: 8 of values[0], 8 of values[1]; high half: the other 8 of each.
      const __m256i bytes = _mm256_packs_epi16(Mark(values[0], value), Mark(values[1], value));
      return static_cast<std::uint32_t>(
          _mm256_movemask_epi8(_mm256_permute4x64_epi64(bytes, 0b11'01'10'00)));
    } else {
      // Four vectors of 32-bit lanes: from 64-bit ones, LowHalves of each pair of eight.
      __m256i words[4];
      if constexpr (sizeof(E) == 4) {
        for (std::size_t v = 0; v < 4; ++v) words[v] = Mark(values[v], value);
      } else {
        for (std::size_t pair = 0; pair < 4; ++pair) {
          words[pair] = LowHalves(Mark(values[2 * pair], value), Mark(values[2 * pair + 1], value));
        }
      }
      const __m256i bytes = _mm256_packs_epi16(_mm256_packs_epi32(words[0], words[1]),
                                               _mm256_packs_epi32(words[2], words[3]));
      // 32-bit pieces: the four vectors' first halves in 0, 1, 2, 3 and their second in 4 to 7.
      const __m256i pieces =
          _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
      if constexpr (sizeof(E) == 4) return static_cast<std::uint32_t>(_mm256_movemask_epi8(pieces));
      // From 64-bit lanes each 32-bit piece holds positions 0, 1, 4, 5 or the like: in order.
      const __m256i ordered = _mm256_shuffle_epi8(
          pieces, _mm256_setr_epi8(0, 1, 4, 5, 2, 3, 6, 7, 8, 9, 12, 13, 10, 11, 14, 15, 0, 1, 4, 5,
                                   2, 3, 6, 7, 8, 9, 12, 13, 10, 11, 14, 15));
      return static_cast<std::uint32_t>(_mm256_movemask_epi8(ordered));
    }
  }
  [[MINDIST_KERNEL_ATTRIBUTES]] static std::uint64_t BlockMask(
      const Vector (&values)[static_cast<std::size_t>(64 / kLanes)], Vector value) noexcept {
    constexpr auto kHalf = static_cast<std::size_t>(32 / kLanes);
    return HalfMask(&values[0], value) | std::uint64_t{HalfMask(&values[kHalf], value)} << 32;
  }
};

}  // namespace

// The shortest counts of each width, {pair by pair, one pass} from int8 to int64, are set from the
// benchmarks' short counts of each width on random, alternating and unmatched values
// (bench/search_bench, Width/*/short_*; doc/performance.md, "The shortest counts of each width"),
// this kernel's scans against the portable ones. Pair by pair, a sequence of up to 128 positions
// is scanned on its masks, and this scan leads from its first whole vector of int8 and int16 (32
// and 16 positions: below them it compares one position at a time, 6 to 10 ns against the
// portable scan's 2.6 to 7.8 at 8 to 24), from 16 of int32 (at 12 the portable scan is 1.6 times
// faster on random and unmatched values) and from 8 of int64 (1.4 times faster on alternating
// values there, 1.2 times slower on the other two).
// In one pass this kernel leads from 8 positions of int32 and int64, but of int16 only from 16 and
// of int8 from 32, where its first whole vector comes.
extern const Kernel kKernel;
// NOLINTNEXTLINE(cppcoreguidelines-interfaces-global-init): the shorter kernel's address
constinit const Kernel kKernel =
    generic::MakeKernel<Avx2>({"avx2",
                               kAvx2,
                               "AVX and AVX2, with the operating system saving the AVX registers",
                               portable::kKernel,
                               {{32, 32}, {16, 16}, {16, 8}, {8, 8}}});

}  // namespace mindist::internal::avx2

// NOLINTEND(cppcoreguidelines-pro-bounds-pointer-arithmetic)
// NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast,cppcoreguidelines-pro-bounds-constant-array-index)
