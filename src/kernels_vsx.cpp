// The VSX kernel for ppc64el: 16 bytes of positions to a 128-bit vector (two of 64 bits, 16 of 8).
// The primitives below and the one line after them that makes the kernel are all this file adds
// to the generic scans (generic/). Debian's ppc64el baseline is POWER8, which has VSX and the
// instructions used here (the 64-bit compares, vbpermq), so the whole file is built for the
// baseline, as the rest of the library is, and the kernel needs no CPU check.
#include <altivec.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "kernels.hpp"

#define MINDIST_KERNEL_TARGET
#include "checked_reads.hpp"
#include "generic/entries.hpp"
#include "vector_extension_types.hpp"

// altivec.h defines these as words; the code below spells the types __vector and __bool.
#undef vector
#undef bool
#undef pixel

// Disabled in this file: the loads take the vector instructions' pointer types; the block's
// vectors are indexed by loops bounded by its size.
// NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast,cppcoreguidelines-pro-bounds-constant-array-index)

namespace mindist::internal::vsx {
namespace {

using Bytes = __vector unsigned char;

// The bit number (counted from the register's most significant bit, as vbpermq counts) of one
// byte of lane k of a vector of `width`-byte lanes, for vbpermq to gather lane k's bit into bit k
// of its result; 128, which gathers a zero, past the last lane. On little-endian POWER lane k's
// first byte is byte 15 - k * width from the top.
constexpr unsigned char LaneBit(std::size_t width, std::size_t k) {
  return static_cast<unsigned char>(k < 16 / width ? (15 - k * width) * 8 : 128);
}
template <std::size_t kWidth, std::size_t... kLane>
constexpr Bytes LaneBits(std::index_sequence<kLane...> /*lanes*/) {
  return Bytes{LaneBit(kWidth, kLane)...};
}
// The bit numbers of every lane of a vector of kWidth-byte lanes.
template <std::size_t kWidth>
constexpr Bytes kLaneBits = LaneBits<kWidth>(std::make_index_sequence<16>());

// The primitives for elements of type E, 16 / sizeof(E) to a vector.
template <class E>
struct Vsx : vector_extension::Lanewise<E> {
  using typename vector_extension::Lanewise<E>::Hit;
  using typename vector_extension::Lanewise<E>::Vector;
  using typename vector_extension::Lanewise<E>::Unsigned;
  using vector_extension::Lanewise<E>::kLanes;
  static constexpr const char* kName = "vsx";
  static constexpr bool kPartialLoads = false;  // POWER8 has no length-limited load

  [[MINDIST_KERNEL_ATTRIBUTES]] static bool Any(Hit hit) noexcept {
    return vec_any_ne(reinterpret_cast<Bytes>(hit), vec_splats(static_cast<unsigned char>(0))) != 0;
  }
  // Each lane's bit, gathered by vbpermq into the low 16 bits of the register's first doubleword
  // (element 1 on little-endian POWER).
  [[MINDIST_KERNEL_ATTRIBUTES]] static unsigned Gather(Bytes bytes, Bytes bits) noexcept {
    const auto gathered = reinterpret_cast<__vector unsigned long long>(vec_bperm(bytes, bits));
    return static_cast<unsigned>(vec_extract(gathered, 1));
  }
  [[MINDIST_KERNEL_ATTRIBUTES]] static unsigned Lanes(Hit hit) noexcept {
    return Gather(reinterpret_cast<Bytes>(hit), kLaneBits<sizeof(E)>);
  }

  // The mask of where `value` stands in the 64 positions of `values`: the compare results packed
  // to four vectors of bytes, in order, and each byte's bit gathered.
  [[MINDIST_KERNEL_ATTRIBUTES]] static std::uint64_t BlockMask(
      const Vector (&values)[static_cast<std::size_t>(64 / kLanes)], Vector value) noexcept {
    __vector __bool char bytes[4];
    vector_extension::Lanewise<E>::BlockBytes(values, value, bytes);
    std::uint64_t mask = 0;
#pragma GCC unroll 4
    for (std::size_t k = 0; k < 4; ++k) {
      mask |= std::uint64_t{Gather(reinterpret_cast<Bytes>(bytes[k]), kLaneBits<1>)} << (16 * k);
    }
    return mask;
  }
};

}  // namespace

// The shortest counts were set from instruction counts of 64-bit elements under qemu-ppc64le
// (qemu 7.2, g++ 12 -O3, counted as tests/kernel_counts.sh counts): pair by pair the VSX scan
// executed fewer instructions than the portable one on alternating values from 12 positions on
// (725 against 1213 at 16) and on unmatched ones from 24, but more on random values up to 48; in
// one pass it executed fewer on all three inputs from 64, the first whole block (399 against 591
// unmatched), and more below.
extern const Kernel kKernel;
// NOLINTNEXTLINE(cppcoreguidelines-interfaces-global-init): the shorter kernel's address
constinit const Kernel kKernel =
    generic::MakeKernel<Vsx>({"vsx",
                              0,
                              "VSX on POWER8, which every ppc64el CPU has",
                              &portable::kKernel,
                              {{16, 64}, {16, 64}, {16, 64}, {16, 64}}});

}  // namespace mindist::internal::vsx

// NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast,cppcoreguidelines-pro-bounds-constant-array-index)
