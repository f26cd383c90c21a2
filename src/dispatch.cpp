// Which kernel searches: the one read of the CPU's features, the one table of every kernel built
// into the library, and the rule that picks one of them for this CPU.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mindist/search.hpp>
#include <span>

#include "kernels.hpp"

#if defined(__x86_64__) && __has_include(<cpuid.h>)
#include <cpuid.h>
#define MINDIST_READS_CPUID
#elif defined(__s390x__)
#include <sys/auxv.h>
#endif

namespace mindist::internal {

// The kernels cmake/kernels.cmake adds, each NAME::kKernel, defined in its own file. The list is
// cmake/kernels.cmake's, of MINDIST_KERNEL(NAME) lines, which only a macro can read.
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage)
#define MINDIST_KERNEL(name)   \
  namespace name {             \
  extern const Kernel kKernel; \
  }
#include MINDIST_KERNEL_LIST
#undef MINDIST_KERNEL

namespace {

// The table: the portable kernel first, then the others in the order cmake/kernels.cmake adds
// them, which is the order of preference (FastestSupported).
constexpr const Kernel* kKernels[] = {
    &portable::kKernel,
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage)
#define MINDIST_KERNEL(name) &name::kKernel,
#include MINDIST_KERNEL_LIST
#undef MINDIST_KERNEL
};

#if defined(MINDIST_READS_CPUID)
// What the x86-64 kernels need to know of the CPU and the operating system, read with CPUID and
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
#elif defined(__s390x__)
// The vector facility, where the kernel reports it and so saves the vector registers.
Features ReadCpu() noexcept { return (getauxval(AT_HWCAP) & HWCAP_S390_VX) != 0 ? kS390Vx : 0; }
#else
// Where every kernel built runs on every CPU of the target (NEON on arm64), nothing is read.
Features ReadCpu() noexcept { return 0; }
#endif

}  // namespace

std::span<const Kernel* const> KernelTable() noexcept { return kKernels; }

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

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): set once, on first use
constinit std::atomic<const Kernel*> chosen_kernel{nullptr};

const Kernel& ChooseKernel() noexcept {
  const Kernel& kernel = FastestSupported(Kernels(), CpuFeatures());
  chosen_kernel.store(&kernel, std::memory_order_relaxed);
  return kernel;
}

}  // namespace mindist::internal
