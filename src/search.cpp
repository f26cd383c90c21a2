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

bool Always() noexcept { return true; }

#if defined(MINDIST_AVX2_KERNEL)
// What the vector kernels need to know of the CPU and the operating system, read with CPUID and
// xgetbv when a search first needs a kernel. libgcc's CPU model (__builtin_cpu_supports) would
// read the same, but from a constructor that runs at every start of every program linked with the
// library, searching or not.
struct Cpu {
  bool avx2 = false;
  bool avx512f = false;
  bool avx512bw = false;
  std::uint64_t xcr0 = 0;  // the state components the operating system saves
};

Cpu ReadCpu() noexcept {
  Cpu cpu;
  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
  // xgetbv exists once the operating system has set OSXSAVE; without it no AVX state is saved.
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0 || (ecx & bit_OSXSAVE) == 0) return cpu;
  unsigned low = 0;
  unsigned high = 0;
  __asm__ __volatile__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  cpu.xcr0 = (std::uint64_t{high} << 32) | low;
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return cpu;
  cpu.avx2 = (ebx & bit_AVX2) != 0;
  cpu.avx512f = (ebx & bit_AVX512F) != 0;
  cpu.avx512bw = (ebx & bit_AVX512BW) != 0;
  return cpu;
}

bool HasAvx2() noexcept {
  const Cpu cpu = ReadCpu();
  return cpu.avx2 && SavesAvxState(cpu.xcr0);
}
#endif

#if defined(MINDIST_AVX512_KERNEL)
bool HasAvx512() noexcept {
  const Cpu cpu = ReadCpu();
  return cpu.avx512f && cpu.avx512bw && SavesAvx512State(cpu.xcr0);
}
#endif

constexpr std::array kKernels = {
    Kernel{"scalar", ScanScalar, OnePassScalar, Always, "nothing"},
#if defined(MINDIST_AVX2_KERNEL)
    Kernel{"avx2", ScanAvx2, OnePassAvx2, HasAvx2, "AVX2"},
#endif
#if defined(MINDIST_AVX512_KERNEL)
    Kernel{
        "avx512", ScanAvx512, OnePassAvx512, HasAvx512,
        "AVX-512F and AVX-512BW, with the operating system saving the mask and 512-bit registers"},
#endif
};

}  // namespace

// The pairs are scanned by earlier position `i`. A pair qualifies only when arr[i] holds x or y,
// and then only if arr[j] holds the other one, its partner; so arr[i] is read once per `i`, and
// for the positions that match, every later position is compared with the partner.
Integer ScanScalar(Sequence arr, Integer x, Integer y) noexcept {
  const auto n = static_cast<Integer>(arr.size());
  auto at = [arr](Integer pos) { return arr[static_cast<std::size_t>(pos)]; };
  Integer min_dist = MaxInt;
  for (Integer i = 0; i + 1 < n; ++i) {
    const Integer here = at(i);
    if (here != x && here != y) continue;
    const Integer partner = here == x ? y : x;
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

// Walks the positions once. A position holding x is a partner for the y seen last before it, and
// one holding y for the x seen last; both distances are taken from the positions as they stood
// before this one, so that with x == y a position never pairs with itself (one_pass::Step, which
// the vector passes use for their single positions too). The choices are plain conditional
// expressions, which the compiler may turn into branches on whether a position holds x or y; a
// form without branches (bit masks instead) measured slower on random, alternating and unmatched
// values alike, its chain of dependent steps from one position to the next being longer.
Integer OnePassScalar(Sequence arr, Integer x, Integer y) noexcept {
  one_pass::Pass pass;
  std::uint64_t pos = 0;
  for (const Integer value : arr) {
    one_pass::Step(pass, pos, value, x, y);
    ++pos;
  }
  return static_cast<Integer>(pass.min_dist);
}

std::span<const Kernel> Kernels() noexcept { return kKernels; }

bool ReadsPastTheEnd(Sequence arr, Integer n, Integer x, Integer y) noexcept {
  const auto length = static_cast<Integer>(arr.size());
  // Positions from `length` on do not exist. Taken pair by pair, the scan first needs one at
  // position `length`: as the earlier position when n > length + 1, and when n == length + 1 as
  // the later one, once any element holds x or y.
  if (n <= length) return false;
  return n > length + 1 ||
         std::any_of(arr.begin(), arr.end(), [x, y](Integer v) { return v == x || v == y; });
}

Integer MinDistWith(Scan scan, Sequence arr, Integer n, Integer x, Integer y) noexcept {
  const auto length = static_cast<Integer>(arr.size());
  if (n > length) [[unlikely]] {
    if (ReadsPastTheEnd(arr, n, x, y)) OutOfRange(length, length);
    return MaxInt;  // nothing holds x or y, so no partner is looked for past the end
  }
  if (n < 2) return MaxInt;
  return scan(arr.first(static_cast<std::size_t>(n)), x, y);
}

const Kernel& FastestSupported(std::span<const Kernel> kernels) noexcept {
  // Kernels are listed from slowest to fastest, and the first one runs on every CPU.
  for (std::size_t k = kernels.size() - 1; k > 0; --k) {
    if (kernels[k].supported()) return kernels[k];
  }
  return kernels.front();
}

const Kernel& ChosenKernel() noexcept {
  // The kernel picked for this CPU, or null before the first call. A constant-initialised atomic
  // needs neither a static constructor nor a guard variable, so the program's start-up does no
  // work for it; threads racing on the first call all store the same kernel.
  constinit static std::atomic<const Kernel*> chosen_kernel{nullptr};
  const Kernel* kernel = chosen_kernel.load(std::memory_order_relaxed);
  if (kernel == nullptr) [[unlikely]] {
    kernel = &FastestSupported(kKernels);
    chosen_kernel.store(kernel, std::memory_order_relaxed);
  }
  return *kernel;
}

}  // namespace internal

// The compiled interface, declared in <mindist/search.h>; minDist and minDistOnePass are inline
// forms of it. Functions with C linkage are the same functions in any namespace.
extern "C" Integer mindist_min_dist(const Integer* arr, std::size_t length, Integer n, Integer x,
                                    Integer y) noexcept {
  const internal::Scan scan =
      n < internal::kShortestForVectors ? internal::ScanScalar : internal::ChosenKernel().scan;
  return internal::MinDistWith(scan, Sequence(arr, length), n, x, y);
}

extern "C" Integer mindist_min_dist_one_pass(const Integer* arr, std::size_t length, Integer n,
                                             Integer x, Integer y) noexcept {
  const internal::Scan one_pass = n < internal::kShortestForOnePassVectors
                                      ? internal::OnePassScalar
                                      : internal::ChosenKernel().one_pass;
  return internal::MinDistWith(one_pass, Sequence(arr, length), n, x, y);
}

}  // namespace mindist
