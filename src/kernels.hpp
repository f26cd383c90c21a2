// The scans that minDist and minDistOnePass choose between, each callable on its own so that tests
// and benchmarks can run every one of them on any CPU that supports it.
#ifndef MINDIST_KERNELS_HPP_
#define MINDIST_KERNELS_HPP_

#include <cstdint>
#include <mindist/search.hpp>
#include <span>

namespace mindist::internal {

// A scan answers minDist's question for the whole of `arr`: the smallest `j - i` over positions
// `i < j` where one holds `x` and the other `y`, or `MaxInt`. A scan reads nothing outside `arr`.
// The pair-by-pair scans compare, for every position `i` holding `x` or `y`, every later position
// with its partner value. The one-pass scans give the same answer in one pass over `arr`,
// remembering where `x` and `y` were seen last: the nearest earlier partner of any position is the
// one seen last before it. Both kinds have this type, so that minDist and minDistOnePass apply
// the same contract through MinDistWith.
using Scan = Integer (*)(Sequence arr, Integer x, Integer y) noexcept;

// The portable scans, written for any CPU: pair by pair, and in one pass.
[[nodiscard]] Integer ScanScalar(Sequence arr, Integer x, Integer y) noexcept;
[[nodiscard]] Integer OnePassScalar(Sequence arr, Integer x, Integer y) noexcept;

// The same scans with 256-bit AVX2 vectors. Only where CpuFeatures() has kAvx2.
[[nodiscard]] Integer ScanAvx2(Sequence arr, Integer x, Integer y) noexcept;
[[nodiscard]] Integer OnePassAvx2(Sequence arr, Integer x, Integer y) noexcept;

// The same scans with 512-bit AVX-512 vectors. Only where CpuFeatures() has kAvx2 and kAvx512.
[[nodiscard]] Integer ScanAvx512(Sequence arr, Integer x, Integer y) noexcept;
[[nodiscard]] Integer OnePassAvx512(Sequence arr, Integer x, Integer y) noexcept;

// The same scans with 128-bit NEON vectors, on arm64, where every CPU has them.
[[nodiscard]] Integer ScanNeon(Sequence arr, Integer x, Integer y) noexcept;
[[nodiscard]] Integer OnePassNeon(Sequence arr, Integer x, Integer y) noexcept;

// Whether an operating system that enables the state components `xcr0` (the XCR0 register, as
// xgetbv reads it) saves everything AVX2 code uses: the SSE and AVX state (bits 1 and 2).
[[nodiscard]] constexpr bool SavesAvxState(std::uint64_t xcr0) noexcept {
  constexpr std::uint64_t kNeeded = 0b0000'0110;
  return (xcr0 & kNeeded) == kNeeded;
}

// Whether such an operating system saves everything AVX-512 code uses: what AVX2 code uses, and
// the mask registers (bit 5), the upper halves of zmm0-15 (bit 6) and zmm16-31 (bit 7).
[[nodiscard]] constexpr bool SavesAvx512State(std::uint64_t xcr0) noexcept {
  constexpr std::uint64_t kAlsoNeeded = 0b1110'0000;
  return SavesAvxState(xcr0) && (xcr0 & kAlsoNeeded) == kAlsoNeeded;
}

// What a kernel needs of the CPU and the operating system, one bit for each thing.
using Features = unsigned;
// AVX and AVX2, with the SSE and AVX state saved (SavesAvxState).
inline constexpr Features kAvx2 = 1U << 0;
// AVX-512F and AVX-512BW, with the AVX-512 state saved (SavesAvx512State).
inline constexpr Features kAvx512 = 1U << 1;

// The features of this CPU and operating system, read (with CPUID and xgetbv on x86-64) on the
// first call and kept for the life of the process. Nothing on other architectures.
[[nodiscard]] Features CpuFeatures() noexcept;

// One instruction set's scans, what they need and from which counts the searches use them.
struct Kernel {
  const char* name;
  Scan scan;      // minDist's, pair by pair
  Scan one_pass;  // minDistOnePass's
  Features needs;
  const char* needs_text;  // the same in words, for messages
  // The shortest counts for which minDist hands the search to `scan` and minDistOnePass to
  // `one_pass` when this kernel is chosen; below them they use the portable scans.
  Integer shortest_scan;
  Integer shortest_one_pass;

  // Whether this CPU and operating system can run the kernel.
  [[nodiscard]] bool supported() const noexcept { return (CpuFeatures() & needs) == needs; }
};

// Every kernel built into the library, the portable one first. FastestSupported takes the last
// one the CPU supports: on long sequences each kernel was faster than those before it, or level
// within the runs' spread (doc/performance.md, "Kernels written once": AVX-512 against AVX2 from
// 4096 positions on, level with it in one pass on random values at 16384 and 2^20).
[[nodiscard]] std::span<const Kernel> Kernels() noexcept;

// Whether minDist(arr, n, x, y) stops the process: taken pair by pair, the scan would read a
// position outside `arr`. That is any `n > arr.size() + 1`, and `n == arr.size() + 1` when some
// element holds `x` or `y`.
[[nodiscard]] bool ReadsPastTheEnd(Sequence arr, Integer n, Integer x, Integer y) noexcept;

// The last kernel of `kernels` whose needs `features` meet, or the first, which must need nothing.
// `kernels` must not be empty.
[[nodiscard]] const Kernel& FastestSupported(std::span<const Kernel> kernels,
                                             Features features) noexcept;

// FastestSupported(Kernels(), CpuFeatures()), resolved on the first call and kept for the life of
// the process: the kernel minDist and minDistOnePass use from its shortest counts on.
[[nodiscard]] const Kernel& ChosenKernel() noexcept;

// minDist's whole contract, the count and its bounds included, with `scan` doing the search.
[[nodiscard]] Integer MinDistWith(Scan scan, Sequence arr, Integer n, Integer x,
                                  Integer y) noexcept;

}  // namespace mindist::internal

#endif  // MINDIST_KERNELS_HPP_
