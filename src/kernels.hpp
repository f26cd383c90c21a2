// The scans that minDist and minDistOnePass choose between, each callable on its own so that tests
// and benchmarks can run every one of them on any CPU that supports it.
#ifndef MINDIST_KERNELS_HPP_
#define MINDIST_KERNELS_HPP_

#include <cstdint>
#include <mindist/search.hpp>
#include <span>

namespace mindist::internal {

// A scan answers minDist's question for the whole of `arr`: the smallest `j - i` over positions
// `i < j` where one holds `x` and the other `y`, or `MaxInt`. For every position `i` holding `x` or
// `y`, every later position is compared with its partner value. A scan reads nothing outside `arr`.
using Scan = Integer (*)(Sequence arr, Integer x, Integer y) noexcept;

// The portable scan, written for any CPU, and the one minDist uses below kShortestForVectors.
[[nodiscard]] Integer ScanScalar(Sequence arr, Integer x, Integer y) noexcept;

// The same scan with 256-bit AVX2 vectors. Only for CPUs that have AVX2.
[[nodiscard]] Integer ScanAvx2(Sequence arr, Integer x, Integer y) noexcept;

// The same scan with 512-bit AVX-512 vectors. Only for CPUs that have AVX-512F and AVX-512BW, under
// an operating system that saves the mask and 512-bit registers (SavesAvx512State).
[[nodiscard]] Integer ScanAvx512(Sequence arr, Integer x, Integer y) noexcept;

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

// One-pass scans give a Scan's answer in one pass over `arr`, remembering where `x` and `y` were
// last seen: the nearest earlier partner of any position is the one seen last before it. They are
// Scans too, so minDistOnePass applies minDist's contract through the same MinDistWith.

// The portable one-pass scan, and the one minDistOnePass uses below kShortestForOnePassVectors.
[[nodiscard]] Integer OnePassScalar(Sequence arr, Integer x, Integer y) noexcept;

// The same pass with 256-bit AVX2 vectors. Only for CPUs that have AVX2.
[[nodiscard]] Integer OnePassAvx2(Sequence arr, Integer x, Integer y) noexcept;

// The same pass with 512-bit AVX-512 vectors. Only where ScanAvx512 runs.
[[nodiscard]] Integer OnePassAvx512(Sequence arr, Integer x, Integer y) noexcept;

// One instruction set's scans: minDist's pair-by-pair one and minDistOnePass's one-pass one.
struct Kernel {
  const char* name;
  Scan scan;
  Scan one_pass;
  bool (*supported)() noexcept;  // whether this CPU can run `scan` and `one_pass`
  const char* needs;             // what `supported` asks of the CPU and system, for messages
};

// Every kernel built into the library, from slowest to fastest, the portable one first.
[[nodiscard]] std::span<const Kernel> Kernels() noexcept;

// Whether minDist(arr, n, x, y) stops the process: taken pair by pair, the scan would read a
// position outside `arr`. That is any `n > arr.size() + 1`, and `n == arr.size() + 1` when some
// element holds `x` or `y`.
[[nodiscard]] bool ReadsPastTheEnd(Sequence arr, Integer n, Integer x, Integer y) noexcept;

// The last kernel of `kernels` that this CPU supports, or the first, which every CPU must support.
// `kernels` must not be empty.
[[nodiscard]] const Kernel& FastestSupported(std::span<const Kernel> kernels) noexcept;

// The kernel minDist uses from kShortestForVectors positions on, and minDistOnePass from
// kShortestForOnePassVectors on: FastestSupported(Kernels()), resolved on the first call of
// either and kept for the life of the process.
[[nodiscard]] const Kernel& ChosenKernel() noexcept;

// The shortest count for which minDist hands the search to ChosenKernel(); below it, setting up a
// vector scan costs at least as much as it saves (measured by the benchmarks' short counts), and
// minDist uses ScanScalar.
inline constexpr Integer kShortestForVectors = 40;

// The same for minDistOnePass and OnePassScalar. Below 32 positions the AVX2 pass has no whole
// block of 32 and takes every position one by one, so the portable pass is faster; from 32 on it
// was faster on random values, alternating values and values without a match (measured by the
// benchmarks' short counts).
inline constexpr Integer kShortestForOnePassVectors = 32;

// minDist's whole contract, the count and its bounds included, with `scan` doing the search.
[[nodiscard]] Integer MinDistWith(Scan scan, Sequence arr, Integer n, Integer x,
                                  Integer y) noexcept;

}  // namespace mindist::internal

#endif  // MINDIST_KERNELS_HPP_
