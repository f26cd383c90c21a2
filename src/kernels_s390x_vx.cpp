// The s390x vector-facility kernel (z13 and later): 16 bytes of positions to a 128-bit vector (two
// of 64 bits, 16 of 8). The primitives below and the one line after them that makes the kernel are
// all this file adds to the generic scans (generic/). Debian's s390x baseline (z196) has no vector
// facility, so this file alone is built for z13 with the vector language extension (-march=z13
// -mzvector, set in cmake/kernels.cmake), and the kernel is chosen only where the kernel reports
// the facility (HWCAP_S390_VX). The primitives lie in an unnamed namespace, so every template
// instantiated on them has internal linkage; tests/vector_confined.sh checks that no vector
// instruction lies outside them in the built library and program.
#include <vecintrin.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

#include "kernels.hpp"

#define MINDIST_KERNEL_TARGET
#include "checked_reads.hpp"
#include "generic/entries.hpp"
#include "vector_extension_types.hpp"

// Disabled in this file: the loads take the vector instructions' pointer types; the block's
// vectors are indexed by loops bounded by its size.
// NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast,cppcoreguidelines-pro-bounds-constant-array-index)

namespace mindist::internal::s390x_vx {
namespace {

using Bytes = __vector unsigned char;

// The primitives for elements of type E, 16 / sizeof(E) to a vector. The machine is big-endian, so
// a vector's lane k is the k-th position in memory.
template <class E>
struct S390xVx : vector_extension::Lanewise<E> {
  using typename vector_extension::Lanewise<E>::Hit;
  using typename vector_extension::Lanewise<E>::Vector;
  using typename vector_extension::Lanewise<E>::Unsigned;
  using vector_extension::Lanewise<E>::kLanes;
  static constexpr const char* kName = "s390x_vx";
  static constexpr bool kPartialLoads = false;

  [[MINDIST_KERNEL_ATTRIBUTES]] static bool Any(Hit hit) noexcept {
    // Both halves joined in general registers: vec_any_ne's condition code, clang's header reads
    // in a way its analyzer takes for a garbage value, and vec_test_mask stops GCC 12 (an
    // internal compiler error).
    const auto halves = reinterpret_cast<__vector unsigned long long>(hit);
    return (vec_extract(halves, 0) | vec_extract(halves, 1)) != 0;
  }
  // Each lane's bit, from its all-ones or zero: the bit of its place kept (for bytes, of its place
  // in its eight), and the lanes added across the vector.
  [[MINDIST_KERNEL_ATTRIBUTES]] static unsigned Lanes(Hit hit) noexcept {
    const auto bits = reinterpret_cast<Unsigned>(hit);
    if constexpr (sizeof(E) == 1) {
      const Bytes kBits = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
      const __vector unsigned int words =
          vec_sum4(bits & kBits, vec_splats(static_cast<unsigned char>(0)));
      const __vector unsigned long long halves = vec_sum2(words, vec_splats(0U));
      return static_cast<unsigned>(vec_extract(halves, 0) | vec_extract(halves, 1) << 8);
    } else {
      Unsigned kBits{};
      for (int k = 0; k < kLanes; ++k) kBits[k] = static_cast<std::make_unsigned_t<E>>(1U << k);
      const Unsigned kept = bits & kBits;
      __vector unsigned long long sum;
      if constexpr (sizeof(E) == 2) {
        sum = reinterpret_cast<__vector unsigned long long>(vec_sum_u128(
            vec_sum4(kept, vec_splats(static_cast<unsigned short>(0))), vec_splats(0U)));
      } else if constexpr (sizeof(E) == 4) {
        sum = reinterpret_cast<__vector unsigned long long>(vec_sum_u128(kept, vec_splats(0U)));
      } else {
        sum = reinterpret_cast<__vector unsigned long long>(vec_sum_u128(kept, vec_splats(0ULL)));
      }
      return static_cast<unsigned>(vec_extract(sum, 1));
    }
  }

  // The mask of where `value` stands in the 64 positions of `values`: the compare results packed
  // to four vectors of bytes, in order, and each one's lanes gathered into two bytes by a
  // carry-less multiplication (vec_gfmsum, VGFMF). With one bit kept in each byte, word w of a
  // vector holds its positions 4w + j at bits 24 - 8j; multiplied by the sum of 2^(9i), or of
  // 2^(4 + 9i) for an odd word, position 4w + j lands at bit 24 + j, or 28 + j, and every other
  // product bit away from bits 24 to 31. The two products of a doubleword are added (XOR) into
  // it, so its byte 4 (bits 24 to 31, big-endian) holds the bits of its eight positions, in order.
  // Two permutations take those bytes of the four vectors, and a third orders them into the mask.
  [[MINDIST_KERNEL_ATTRIBUTES]] static std::uint64_t BlockMask(
      const Vector (&values)[static_cast<std::size_t>(64 / kLanes)], Vector value) noexcept {
    __vector __bool char bytes[4];
    vector_extension::Lanewise<E>::BlockBytes(values, value, bytes);
    const auto one = vec_splats(static_cast<unsigned char>(1));
    const __vector unsigned int kGather = {0x08040201U, 0x80402010U, 0x08040201U, 0x80402010U};
    Bytes gathered[4];
#pragma GCC unroll 4
    for (std::size_t k = 0; k < 4; ++k) {
      const auto kept =
          reinterpret_cast<__vector unsigned int>(reinterpret_cast<Bytes>(bytes[k]) & one);
      gathered[k] = reinterpret_cast<Bytes>(vec_gfmsum(kept, kGather));
    }
    // Mask byte b (positions 8b to 8b + 7) is byte 4 + 8 (b % 2) of vector b / 2; bytes 0 to 3 of
    // `low` are mask bytes 0 to 3, of `high` 4 to 7, and the mask's byte b is the register's
    // byte 7 - b.
    const Bytes kPairs = {4, 12, 20, 28, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const Bytes low = vec_perm(gathered[0], gathered[1], kPairs);
    const Bytes high = vec_perm(gathered[2], gathered[3], kPairs);
    const Bytes kOrder = {19, 18, 17, 16, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const auto mask = reinterpret_cast<__vector unsigned long long>(vec_perm(low, high, kOrder));
    return vec_extract(mask, 0);
  }
};

}  // namespace

// The shortest counts were set from instruction counts under qemu-s390x (qemu 7.2, g++ 12 -O3,
// counted as tests/kernel_counts.sh counts). Pair by pair each count is the first from which the
// vector scan executes fewer instructions than the portable one on alternating values, the worst
// case, and on the three inputs together. int8 from 16, its first whole vector (62 against 286
// alternating); below it, it executes 2 % fewer on alternating values but up to 1.8 times the
// portable scan's instructions on the others. int16 and int32 from 8 (60 against 169 and 98
// against 179 alternating; 91 against 87 on random and unmatched int32 values). int64 from 10 (146
// against 216 alternating, 139 against 113 on random and unmatched values; at 9, 421 against 409
// together). In one pass it executed fewer on all three inputs from 64, the first whole block (296
// against 659 unmatched, int64), and more on random and unmatched values below.
extern const Kernel kKernel;
// NOLINTNEXTLINE(cppcoreguidelines-interfaces-global-init): the shorter kernel's address
constinit const Kernel kKernel =
    generic::MakeKernel<S390xVx>({"s390x_vx",
                                  kS390Vx,
                                  "the vector facility (z13 and later), which the kernel reports",
                                  portable::kKernel,
                                  {{16, 64}, {8, 64}, {8, 64}, {10, 64}}});

}  // namespace mindist::internal::s390x_vx

// NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast,cppcoreguidelines-pro-bounds-constant-array-index)
