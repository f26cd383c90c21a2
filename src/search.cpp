#include <algorithm>
#include <array>
#include <atomic>
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mindist/search.hpp>
#include <span>
#include <utility>

#include "checked_reads.hpp"
#include "kernels.hpp"
#include "one_pass_block.hpp"

#if defined(MINDIST_AVX2_KERNEL)
#include <cpuid.h>
#endif

namespace mindist {
namespace internal {
namespace {

// Stops the process for a read at `pos` of a sequence of `length` elements, which is outside it.
[[noreturn, gnu::cold]] void OutOfRange(Integer pos, Integer length) noexcept {
  (void)std::fprintf(stderr,
                     "mindist: index out of range: position %" PRId64 ", length %" PRId64 "\n", pos,
                     length);
  std::abort();
}

#if defined(MINDIST_AVX2_KERNEL)
// What the vector kernels need to know of the CPU and the operating system, read with CPUID and
// xgetbv. libgcc's CPU model (__builtin_cpu_supports) would read the same, but from a constructor
// that runs at every start of every program linked with the library, searching or not. AVX2 is
// usable where the CPU has AVX and AVX2, and the operating system has set OSXSAVE and saves the
// AVX state; AVX-512 where it also has AVX-512F and AVX-512BW and the AVX-512 state is saved.
Features ReadCpu() noexcept {
  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
  // xgetbv exists once the operating system has set OSXSAVE; without it no AVX state is saved.
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0 || (ecx & bit_OSXSAVE) == 0 ||
      (ecx & bit_AVX) == 0) {
    return 0;
  }
  unsigned low = 0;
  unsigned high = 0;
  __asm__ __volatile__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  const std::uint64_t xcr0 = (std::uint64_t{high} << 32) | low;
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return 0;
  Features features = 0;
  if ((ebx & bit_AVX2) != 0 && SavesAvxState(xcr0)) features |= kAvx2;
  if ((ebx & bit_AVX512F) != 0 && (ebx & bit_AVX512BW) != 0 && SavesAvx512State(xcr0)) {
    features |= kAvx512;
  }
  return features;
}
#else
Features ReadCpu() noexcept { return 0; }
#endif

}  // namespace

// The pairs are scanned by earlier position `i`. A pair qualifies only when arr[i] holds x or y,
// and then only if arr[j] holds the other one, its partner; so arr[i] is read once per `i`, and
// for the positions that match, every later position is compared with the partner.
template <class E>
Integer ScanScalar(std::span<const E> arr, E x, E y) noexcept {
  [[maybe_unused]] const ReadableRange range("scalar", arr);
  const auto n = static_cast<Integer>(arr.size());
  auto at = [data = arr.data()](Integer pos) { return Read(data, pos); };
  Integer min_dist = MaxInt;
  for (Integer i = 0; i + 1 < n; ++i) {
    const E here = at(i);
    if (here != x && here != y) continue;
    const E partner = here == x ? y : x;
    // Distances grow with j, so the nearest later partner gives this i's smallest one. Scanning
    // every later position downwards and keeping the last match seen finds it without a branch.
    Integer nearest = 0;  // distance to the nearest partner; 0 while none is seen
    for (Integer gap = n - 1 - i; gap > 0; --gap) {
      if (at(i + gap) == partner) nearest = gap;
    }
    if (nearest > 0) min_dist = std::min(min_dist, nearest);
  }
  return min_dist;
}

// Walks the positions once (one_pass::PassOverScalar).
template <class E>
Integer OnePassScalar(std::span<const E> arr, E x, E y) noexcept {
  return static_cast<Integer>(one_pass::PassOverScalar(arr, x, y, one_pass::Pass{}).min_dist);
}

namespace {

// The kernels, the portable one first; FastestSupported takes the last one the CPU runs. Each
// one's shortest counts were set from the benchmarks' short counts (doc/performance.md, "Kernels
// written once", has the figures). Pair by pair, the AVX2 and AVX-512 scans were faster than the
// portable one on alternating x and y and on all x then y from 16 positions on, but slower on
// random values up to 56; the counts favour the first two, whose cost grows with the square of
// the count. In one pass they were faster than, or within 2 % of, the portable pass on
// alternating and unmatched values from 12 positions on and on random values from 16, up to 23 %
// slower on random values at 12, and at 8 slower on alternating values (11.2 against 8.5 ns).
constexpr std::array kKernels = {
    Kernel{"scalar",
           0,
           "nothing",
           0,
           0,
           {ScanScalar<std::int8_t>, OnePassScalar<std::int8_t>},
           {ScanScalar<std::int16_t>, OnePassScalar<std::int16_t>},
           {ScanScalar<std::int32_t>, OnePassScalar<std::int32_t>},
           {ScanScalar<std::int64_t>, OnePassScalar<std::int64_t>}},
#if defined(MINDIST_AVX2_KERNEL)
    Kernel{"avx2",
           kAvx2,
           "AVX and AVX2, with the operating system saving the AVX registers",
           16,
           12,
           {ScanAvx2, OnePassAvx2},
           {ScanAvx2, OnePassAvx2},
           {ScanAvx2, OnePassAvx2},
           {ScanAvx2, OnePassAvx2}},
#endif
#if defined(MINDIST_AVX512_KERNEL)
    Kernel{"avx512",
           kAvx2 | kAvx512,
           "AVX2, AVX-512F and AVX-512BW, with the operating system saving the mask and 512-bit "
           "registers",
           16,
           12,
           {ScanAvx512, OnePassAvx512},
           {ScanAvx512, OnePassAvx512},
           {ScanAvx512, OnePassAvx512},
           {ScanAvx512, OnePassAvx512}},
#endif
#if defined(MINDIST_NEON_KERNEL)
    // Set from instruction counts under qemu-aarch64, since no arm64 hardware was at hand. Pair
    // by pair the NEON scan executed fewer instructions than the portable one on alternating
    // values from 12 positions on and at most 6 % more on unmatched ones from 16, but more on
    // random values up to 32; in one pass it executed fewer on all three from 64, the first whole
    // block, and below that more on random values (up to 61 %, at 12) and unmatched ones (up to
    // 38 %), and on alternating ones up to 16.
    Kernel{"neon",
           0,
           "NEON, which every AArch64 CPU has",
           16,
           64,
           {ScanNeon, OnePassNeon},
           {ScanNeon, OnePassNeon},
           {ScanNeon, OnePassNeon},
           {ScanNeon, OnePassNeon}},
#endif
};

// The shortest counts for which any kernel but the portable one is used, pair by pair and in one
// pass: below them the searches need not choose a kernel at all (the program's built-in table of
// twelve values makes no CPU check).
constexpr Integer Shortest(Integer Kernel::*count) {
  Integer shortest = MaxInt;
  for (const Kernel& kernel : std::span(kKernels).subspan(1)) {
    shortest = std::min(shortest, kernel.*count);
  }
  return shortest;
}
constexpr Integer kShortestScanOfAny = Shortest(&Kernel::shortest_scan);
constexpr Integer kShortestOnePassOfAny = Shortest(&Kernel::shortest_one_pass);
static_assert(kShortestScanOfAny > 12, "the program's built-in table would choose a kernel");

}  // namespace

std::span<const Kernel> Kernels() noexcept { return kKernels; }

template <class T>
bool ReadsPastTheEnd(std::span<const T> arr, Integer n, Integer x, Integer y) noexcept {
  const auto length = static_cast<Integer>(arr.size());
  // Positions from `length` on do not exist. Taken pair by pair, the scan first needs one at
  // position `length`: as the earlier position when n > length + 1, and when n == length + 1 as
  // the later one, once any element holds x or y.
  if (n <= length) return false;
  return n > length + 1 || std::any_of(arr.begin(), arr.end(), [x, y](T v) {
           return std::cmp_equal(v, x) || std::cmp_equal(v, y);
         });
}

template <class T>
Integer MinDistWith(ScanOf<ScanElement<T>> scan, std::span<const T> arr, Integer n, Integer x,
                    Integer y) noexcept {
  // Only arr[0 .. n) is read, so a length above MaxInt (SIZE_MAX for one not known) is as good as
  // MaxInt, which no count exceeds.
  const auto length = static_cast<Integer>(std::min(arr.size(), static_cast<std::size_t>(MaxInt)));
  if (n > length) [[unlikely]] {
    if (ReadsPastTheEnd(arr, n, x, y)) OutOfRange(length, length);
    return MaxInt;  // nothing holds x or y, so no partner is looked for past the end
  }
  // A value T cannot hold is in no position, and every pair needs both values.
  if (n < 2 || !std::in_range<T>(x) || !std::in_range<T>(y)) return MaxInt;
  return scan(AsScanElements(arr.data(), static_cast<std::size_t>(n)), AsScanElement<T>(x),
              AsScanElement<T>(y));
}

// Every element type of the compiled interface.
template bool ReadsPastTheEnd(std::span<const std::int8_t>, Integer, Integer, Integer) noexcept;
template bool ReadsPastTheEnd(std::span<const std::uint8_t>, Integer, Integer, Integer) noexcept;
template bool ReadsPastTheEnd(std::span<const std::int16_t>, Integer, Integer, Integer) noexcept;
template bool ReadsPastTheEnd(std::span<const std::uint16_t>, Integer, Integer, Integer) noexcept;
template bool ReadsPastTheEnd(std::span<const std::int32_t>, Integer, Integer, Integer) noexcept;
template bool ReadsPastTheEnd(std::span<const std::uint32_t>, Integer, Integer, Integer) noexcept;
template bool ReadsPastTheEnd(std::span<const std::int64_t>, Integer, Integer, Integer) noexcept;
template bool ReadsPastTheEnd(std::span<const std::uint64_t>, Integer, Integer, Integer) noexcept;
template Integer MinDistWith(ScanOf<std::int8_t>, std::span<const std::int8_t>, Integer, Integer,
                             Integer) noexcept;
template Integer MinDistWith(ScanOf<std::int8_t>, std::span<const std::uint8_t>, Integer, Integer,
                             Integer) noexcept;
template Integer MinDistWith(ScanOf<std::int16_t>, std::span<const std::int16_t>, Integer, Integer,
                             Integer) noexcept;
template Integer MinDistWith(ScanOf<std::int16_t>, std::span<const std::uint16_t>, Integer, Integer,
                             Integer) noexcept;
template Integer MinDistWith(ScanOf<std::int32_t>, std::span<const std::int32_t>, Integer, Integer,
                             Integer) noexcept;
template Integer MinDistWith(ScanOf<std::int32_t>, std::span<const std::uint32_t>, Integer, Integer,
                             Integer) noexcept;
template Integer MinDistWith(ScanOf<std::int64_t>, std::span<const std::int64_t>, Integer, Integer,
                             Integer) noexcept;
template Integer MinDistWith(ScanOf<std::int64_t>, std::span<const std::uint64_t>, Integer, Integer,
                             Integer) noexcept;

Features CpuFeatures() noexcept {
  // The features with kRead added once read, or zero before. A constant-initialised atomic needs
  // neither a static constructor nor a guard variable, so the program's start-up does no work for
  // it; threads racing on the first call all store the same value.
  constexpr Features kRead = 1U << 31;
  constinit static std::atomic<Features> cpu_features{0};
  Features features = cpu_features.load(std::memory_order_relaxed);
  if (features == 0) [[unlikely]] {
    features = ReadCpu() | kRead;
    cpu_features.store(features, std::memory_order_relaxed);
  }
  return features & ~kRead;
}

const Kernel& FastestSupported(std::span<const Kernel> kernels, Features features) noexcept {
  for (std::size_t k = kernels.size() - 1; k > 0; --k) {
    if ((features & kernels[k].needs) == kernels[k].needs) return kernels[k];
  }
  return kernels.front();
}

std::size_t KernelFor(Integer n, bool one_pass) noexcept {
  if (n < (one_pass ? kShortestOnePassOfAny : kShortestScanOfAny)) return 0;
  const Kernel& kernel = ChosenKernel();
  if (n < (one_pass ? kernel.shortest_one_pass : kernel.shortest_scan)) return 0;
  return static_cast<std::size_t>(&kernel - kKernels.data());
}

const Kernel& ChosenKernel() noexcept {
  // The kernel picked for this CPU, or null before the first call. A constant-initialised atomic
  // needs neither a static constructor nor a guard variable, so the program's start-up does no
  // work for it; threads racing on the first call all store the same kernel.
  constinit static std::atomic<const Kernel*> chosen_kernel{nullptr};
  const Kernel* kernel = chosen_kernel.load(std::memory_order_relaxed);
  if (kernel == nullptr) [[unlikely]] {
    kernel = &FastestSupported(kKernels, CpuFeatures());
    chosen_kernel.store(kernel, std::memory_order_relaxed);
  }
  return *kernel;
}

namespace {

// The compiled interface's search of a sequence of `T`: pair by pair, or with kOnePass in one pass.
// From the chosen kernel's shortest count on, that kernel's scan of T's width does the search.
template <class T, bool kOnePass>
Integer Search(const T* arr, std::size_t length, Integer n, Integer x, Integer y) noexcept {
  const auto& scans = Kernels()[KernelFor(n, kOnePass)].scans<T>();
  return MinDistWith(kOnePass ? scans.one_pass : scans.scan, std::span<const T>(arr, length), n, x,
                     y);
}

}  // namespace
}  // namespace internal

// The compiled interface, declared in <mindist/search.h>; minDist and minDistOnePass are inline
// forms of it. Functions with C linkage are the same functions in any namespace.
// GCC gives a definition inside a namespace the visibility of the command line rather than its
// declaration's (MINDIST_API), so the C functions are defined where the default is visible.
#if defined(__GNUC__) && !defined(_WIN32)
#pragma GCC visibility push(default)
#endif
extern "C" {
Integer mindist_min_dist(const std::int64_t* arr, std::size_t length, Integer n, Integer x,
                         Integer y) noexcept {
  return internal::Search<std::int64_t, false>(arr, length, n, x, y);
}
Integer mindist_min_dist_one_pass(const std::int64_t* arr, std::size_t length, Integer n, Integer x,
                                  Integer y) noexcept {
  return internal::Search<std::int64_t, true>(arr, length, n, x, y);
}
Integer mindist_min_dist_u64(const std::uint64_t* arr, std::size_t length, Integer n, Integer x,
                             Integer y) noexcept {
  return internal::Search<std::uint64_t, false>(arr, length, n, x, y);
}
Integer mindist_min_dist_one_pass_u64(const std::uint64_t* arr, std::size_t length, Integer n,
                                      Integer x, Integer y) noexcept {
  return internal::Search<std::uint64_t, true>(arr, length, n, x, y);
}
Integer mindist_min_dist_i32(const std::int32_t* arr, std::size_t length, Integer n, Integer x,
                             Integer y) noexcept {
  return internal::Search<std::int32_t, false>(arr, length, n, x, y);
}
Integer mindist_min_dist_one_pass_i32(const std::int32_t* arr, std::size_t length, Integer n,
                                      Integer x, Integer y) noexcept {
  return internal::Search<std::int32_t, true>(arr, length, n, x, y);
}
Integer mindist_min_dist_u32(const std::uint32_t* arr, std::size_t length, Integer n, Integer x,
                             Integer y) noexcept {
  return internal::Search<std::uint32_t, false>(arr, length, n, x, y);
}
Integer mindist_min_dist_one_pass_u32(const std::uint32_t* arr, std::size_t length, Integer n,
                                      Integer x, Integer y) noexcept {
  return internal::Search<std::uint32_t, true>(arr, length, n, x, y);
}
Integer mindist_min_dist_i16(const std::int16_t* arr, std::size_t length, Integer n, Integer x,
                             Integer y) noexcept {
  return internal::Search<std::int16_t, false>(arr, length, n, x, y);
}
Integer mindist_min_dist_one_pass_i16(const std::int16_t* arr, std::size_t length, Integer n,
                                      Integer x, Integer y) noexcept {
  return internal::Search<std::int16_t, true>(arr, length, n, x, y);
}
Integer mindist_min_dist_u16(const std::uint16_t* arr, std::size_t length, Integer n, Integer x,
                             Integer y) noexcept {
  return internal::Search<std::uint16_t, false>(arr, length, n, x, y);
}
Integer mindist_min_dist_one_pass_u16(const std::uint16_t* arr, std::size_t length, Integer n,
                                      Integer x, Integer y) noexcept {
  return internal::Search<std::uint16_t, true>(arr, length, n, x, y);
}
Integer mindist_min_dist_i8(const std::int8_t* arr, std::size_t length, Integer n, Integer x,
                            Integer y) noexcept {
  return internal::Search<std::int8_t, false>(arr, length, n, x, y);
}
Integer mindist_min_dist_one_pass_i8(const std::int8_t* arr, std::size_t length, Integer n,
                                     Integer x, Integer y) noexcept {
  return internal::Search<std::int8_t, true>(arr, length, n, x, y);
}
Integer mindist_min_dist_u8(const std::uint8_t* arr, std::size_t length, Integer n, Integer x,
                            Integer y) noexcept {
  return internal::Search<std::uint8_t, false>(arr, length, n, x, y);
}
Integer mindist_min_dist_one_pass_u8(const std::uint8_t* arr, std::size_t length, Integer n,
                                     Integer x, Integer y) noexcept {
  return internal::Search<std::uint8_t, true>(arr, length, n, x, y);
}
}  // extern "C"
#if defined(__GNUC__) && !defined(_WIN32)
#pragma GCC visibility pop
#endif

}  // namespace mindist
