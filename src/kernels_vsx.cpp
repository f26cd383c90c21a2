// The VSX kernel for ppc64el: 16 bytes of positions to a 128-bit vector (two of 64 bits, 16 of 8).
// The primitives below and the one line after them that makes the kernel are all this file adds
// to the generic scans (generic/). Debian's ppc64el baseline is POWER8, which has VSX and the
// instructions used here (the 64-bit compares, vbpermq, vgbbd), so the whole file is built for the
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

// Disabled in this file: the loads take the vector instructions' pointer types and are addressed
// from bases by pointer arithmetic; the block's vectors are indexed by loops bounded by its size.
// NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast,cppcoreguidelines-pro-bounds-constant-array-index,cppcoreguidelines-pro-bounds-pointer-arithmetic)

namespace mindist::internal::vsx {
namespace {

using Bytes = __vector unsigned char;

// Where this kernel's loads put position k of a vector of `width`-byte lanes: the first of its
// bytes, counted from the register's low end as little-endian POWER numbers them. A load reads the
// two doublewords of memory as big-endian element numbers name them (lxvd2x alone, without the
// swap that would give little-endian order), so the register's two halves come swapped.
constexpr std::size_t LaneByte(std::size_t width, std::size_t k) { return (k * width + 8) % 16; }

// The bit number (counted from the register's most significant bit, as vbpermq counts) of one
// byte of position k of a loaded vector of `width`-byte lanes, for vbpermq to gather position k's
// bit into bit k of its result; 128, which gathers a zero, past the last lane.
constexpr unsigned char LaneBit(std::size_t width, std::size_t k) {
  return static_cast<unsigned char>(k < 16 / width ? (15 - LaneByte(width, k)) * 8 : 128);
}
template <std::size_t kWidth, std::size_t... kLane>
constexpr Bytes LaneBits(std::index_sequence<kLane...> /*lanes*/) {
  return Bytes{LaneBit(kWidth, kLane)...};
}
// The bit numbers of every lane of a vector of kWidth-byte lanes.
template <std::size_t kWidth>
constexpr Bytes kLaneBits = LaneBits<kWidth>(std::make_index_sequence<16>());

// Where the compare results of loaded vectors of `width`-byte lanes, packed to bytes by vec_pack,
// leave position i of each 16: at byte i ^ (8 / width), since each loaded vector's halves come
// swapped and packing keeps a vector's lanes together. The control of vec_perm that puts a vector
// of such bytes (of kWidth > 1) back in order within each doubleword.
template <std::size_t kWidth, std::size_t... kByte>
constexpr Bytes Unswap(std::index_sequence<kByte...> /*bytes*/) {
  return Bytes{static_cast<unsigned char>(kByte ^ (8 / kWidth))...};
}
template <std::size_t kWidth>
constexpr Bytes kUnswap = Unswap<kWidth>(std::make_index_sequence<16>());

// The control of vec_perm that orders the 64-bit mask of a block from the bytes vgbbd made of it
// (see BlockMask), into the register's bytes 8 to 15, its first doubleword: byte m of the mask
// (positions 8m to 8m + 7) is byte 8d + m / 2 of the transposed vector, where d is the doubleword
// of byte vector m / 2 that holds them: its second for an even m where the doublewords come
// swapped, as for one-byte lanes, whose compare results are not packed (Unswap).
template <std::size_t kWidth, std::size_t... kByte>
constexpr Bytes MaskOrder(std::index_sequence<kByte...> /*bytes*/) {
  constexpr std::size_t kSwapped = kWidth == 1 ? 1 : 0;
  return Bytes{static_cast<unsigned char>(
      kByte < 8 ? 0 : 8 * ((kByte - 8) % 2 ^ kSwapped) + (kByte - 8) / 2)...};
}
template <std::size_t kWidth>
constexpr Bytes kMaskOrder = MaskOrder<kWidth>(std::make_index_sequence<16>());

// The primitives for elements of type E, 16 / sizeof(E) to a vector.
template <class E>
struct Vsx : vector_extension::Lanewise<E> {
  using typename vector_extension::Lanewise<E>::Hit;
  using typename vector_extension::Lanewise<E>::Vector;
  using typename vector_extension::Lanewise<E>::Unsigned;
  using vector_extension::Lanewise<E>::kLanes;
  static constexpr const char* kName = "vsx";
  static constexpr bool kPartialLoads = false;  // POWER8 has no length-limited load

  // The 16 bytes from `at` by one lxvd2x, its halves swapped (LaneByte): the compares and joins
  // take lanes in any order, and the masks below put them back in memory order. Written as the
  // instruction itself with a memory operand, so that the compiler addresses it as it does any
  // load, from one base and offsets it keeps in registers (vec_xl_be leaves it an address computed
  // for every load, vec_xl adds a swap to every load).
  [[MINDIST_KERNEL_ATTRIBUTES]] static Vector Load(const E* at) noexcept {
    using Doublewords = __vector signed long long;
    Doublewords loaded;
    asm("lxvd2x %x0,%y1"
        : "=wa"(loaded)
        : "Z"(*reinterpret_cast<const Doublewords*>(Whole<sizeof(Vector)>(at))));
    return reinterpret_cast<Vector>(loaded);
  }

  // The kCount vectors from `at`, for 64-bit elements, in runs of 8 each loaded from a base of its
  // own, kept in a register (the empty asm keeps the compiler from folding it into the first).
  // lxvd2x takes its address only as the sum of two registers: from one base the 31 offsets of a
  // block of 32 vectors did not fit in registers, and each was made again for each load; in runs
  // the loads need the offsets of one run (16 to 112 bytes), which stay in registers across the
  // scan, and one addition for each further run. Narrower elements' blocks, of 16 or 4 vectors,
  // and runs of 8 vectors take fewer instructions addressed from one base, as the generic code
  // addresses them.
  template <std::size_t kCount>
  requires(sizeof(E) == 8 && kCount > 8)
      [[MINDIST_KERNEL_ATTRIBUTES]] static void LoadVectors(const E* at,
                                                            Vector (&values)[kCount]) noexcept {
    constexpr std::size_t kRun = 8;
    constexpr std::size_t kRuns = (kCount + kRun - 1) / kRun;
    const E* bases[kRuns];
#pragma GCC unroll 4
    for (std::size_t r = 0; r < kRuns; ++r) {
      bases[r] = at + static_cast<Integer>(r * kRun) * kLanes;
      if (r > 0) asm("" : "+b"(bases[r]));
    }
#pragma GCC unroll 32
    for (std::size_t v = 0; v < kCount; ++v) {
      values[v] = Load(bases[v / kRun] + static_cast<Integer>(v % kRun) * kLanes);
    }
  }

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

  // The mask of where `value` stands in the 64 positions of `values`. The compare results are
  // packed to four vectors of bytes (PackToFour), and bit k of each byte is taken from byte vector
  // k (three selects); one permutation puts each doubleword's bytes in the order of their
  // positions (Unswap), and vgbbd transposes each doubleword's 8 by 8 bits, so that byte 8d + k
  // of the result holds the bits of byte vector k's doubleword d, in order; one permutation more
  // orders those eight bytes into the mask.
  [[MINDIST_KERNEL_ATTRIBUTES]] static std::uint64_t BlockMask(
      const Vector (&values)[static_cast<std::size_t>(64 / kLanes)], Vector value) noexcept {
    __vector __bool char bytes[4];
    vector_extension::Lanewise<E>::BlockBytes(values, value, bytes);
    auto merged = reinterpret_cast<Bytes>(bytes[0]);
#pragma GCC unroll 3
    for (std::size_t k = 1; k < 4; ++k) {
      merged = vec_sel(merged, reinterpret_cast<Bytes>(bytes[k]),
                       vec_splats(static_cast<unsigned char>(1U << k)));
    }
    if constexpr (sizeof(E) > 1) merged = vec_perm(merged, merged, kUnswap<sizeof(E)>);
    const Bytes transposed = vec_gb(merged);
    const auto mask = reinterpret_cast<__vector unsigned long long>(
        vec_perm(transposed, transposed, kMaskOrder<sizeof(E)>));
    return vec_extract(mask, 1);
  }
};

}  // namespace

// The shortest counts were set from instruction counts under qemu-ppc64le (qemu 7.2, g++ 12 -O3,
// counted as tests/kernel_counts.sh counts). Pair by pair each count is the first from which the
// VSX scan executes fewer instructions than the portable one on alternating values, the worst
// case, and on the three inputs together. int8 from 16, its first whole vector (110 against 260
// alternating; at 15, 318 against 247). int16 from 8 (81 against 156 alternating; more on
// unmatched values at 10 to 15, by up to 23 %, and on random ones at 10). int32 from 12 (136
// against 202 alternating, 128 against 114 unmatched; at 11, 154 against 144 on random values and
// 154 against 106 unmatched). int64 from 16 (189 against 232 alternating, 116 against 194
// unmatched); below it, it executes up to 5 % more or fewer than the portable scan on alternating
// values and up to 1.3 times its instructions on the others. In one pass it executed fewer on all
// three inputs from 64, the first whole block (399 against 591 unmatched, int64), and more below.
extern const Kernel kKernel;
// NOLINTNEXTLINE(cppcoreguidelines-interfaces-global-init): the shorter kernel's address
constinit const Kernel kKernel =
    generic::MakeKernel<Vsx>({"vsx",
                              0,
                              "VSX on POWER8, which every ppc64el CPU has",
                              portable::kKernel,
                              {{16, 64}, {8, 64}, {12, 64}, {16, 64}}});

}  // namespace mindist::internal::vsx

// NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast,cppcoreguidelines-pro-bounds-constant-array-index,cppcoreguidelines-pro-bounds-pointer-arithmetic)
