// The scans that minDist and minDistOnePass choose between, each callable on its own so that tests
// and benchmarks can run every one of them on any CPU that supports it.
#ifndef MINDIST_KERNELS_HPP_
#define MINDIST_KERNELS_HPP_

#include <cstddef>
#include <cstdint>
#include <mindist/search.hpp>
#include <span>
#include <type_traits>

#include "one_pass_block.hpp"

namespace mindist::internal {

// A scan answers minDist's question for the whole of `arr`: the smallest `j - i` over positions
// `i < j` where one holds `x` and the other `y`, or `MaxInt`. A scan reads nothing outside `arr`.
// The pair-by-pair scans compare, for every position `i` holding `x` or `y`, every later position
// with its partner value. The one-pass scans give the same answer in one pass over `arr`,
// remembering where `x` and `y` were seen last: the nearest earlier partner of any position is the
// one seen last before it. Both kinds have this type, so that minDist and minDistOnePass apply
// the same contract through MinDistWith.
//
// Each element width has its scans, on the signed type of that width (`E`, std::int8_t to
// std::int64_t): a sequence of unsigned elements is scanned as the signed elements of the same
// bits, with `x` and `y` converted the same way, since equality is then the same bitwise.
template <class E>
using ScanOf = Integer (*)(std::span<const E> arr, E x, E y) noexcept;
using Scan = ScanOf<Integer>;

// A piece scan makes the one pass of the one-pass scans over the piece `arr`, going on from
// `start`, and returns its whole state: where `x` and `y` were seen first in `arr` and last, and
// the smallest distance; what a piece's summary is made of. From a default `start` the positions
// are those of `arr` alone; a `start` whose last positions lie before 0 (as unsigned integers
// below zero) and whose smallest distance is that of the pieces before carries them in.
template <class E>
using PieceScanOf = one_pass::PiecePass (*)(std::span<const E> arr, E x, E y,
                                            const one_pass::PiecePass& start) noexcept;

// The signed element type the scans of `T`'s width take.
template <class T>
using ScanElement = std::make_signed_t<T>;

// The portable scans, written for any CPU: pair by pair, and in one pass.
template <class E>
[[nodiscard]] Integer ScanScalar(std::span<const E> arr, E x, E y) noexcept;
template <class E>
[[nodiscard]] Integer OnePassScalar(std::span<const E> arr, E x, E y) noexcept;
template <class E>
[[nodiscard]] one_pass::PiecePass PieceScalar(std::span<const E> arr, E x, E y,
                                              const one_pass::PiecePass& start) noexcept;

// The same scans with 256-bit AVX2 vectors, one for each width. Only where CpuFeatures() has kAvx2.
[[nodiscard]] Integer ScanAvx2(std::span<const std::int8_t> arr, std::int8_t x,
                               std::int8_t y) noexcept;
[[nodiscard]] Integer ScanAvx2(std::span<const std::int16_t> arr, std::int16_t x,
                               std::int16_t y) noexcept;
[[nodiscard]] Integer ScanAvx2(std::span<const std::int32_t> arr, std::int32_t x,
                               std::int32_t y) noexcept;
[[nodiscard]] Integer ScanAvx2(std::span<const std::int64_t> arr, std::int64_t x,
                               std::int64_t y) noexcept;
[[nodiscard]] Integer OnePassAvx2(std::span<const std::int8_t> arr, std::int8_t x,
                                  std::int8_t y) noexcept;
[[nodiscard]] Integer OnePassAvx2(std::span<const std::int16_t> arr, std::int16_t x,
                                  std::int16_t y) noexcept;
[[nodiscard]] Integer OnePassAvx2(std::span<const std::int32_t> arr, std::int32_t x,
                                  std::int32_t y) noexcept;
[[nodiscard]] Integer OnePassAvx2(std::span<const std::int64_t> arr, std::int64_t x,
                                  std::int64_t y) noexcept;
[[nodiscard]] one_pass::PiecePass PieceAvx2(std::span<const std::int8_t> arr, std::int8_t x,
                                            std::int8_t y,
                                            const one_pass::PiecePass& start) noexcept;
[[nodiscard]] one_pass::PiecePass PieceAvx2(std::span<const std::int16_t> arr, std::int16_t x,
                                            std::int16_t y,
                                            const one_pass::PiecePass& start) noexcept;
[[nodiscard]] one_pass::PiecePass PieceAvx2(std::span<const std::int32_t> arr, std::int32_t x,
                                            std::int32_t y,
                                            const one_pass::PiecePass& start) noexcept;
[[nodiscard]] one_pass::PiecePass PieceAvx2(std::span<const std::int64_t> arr, std::int64_t x,
                                            std::int64_t y,
                                            const one_pass::PiecePass& start) noexcept;

// The same scans with 512-bit AVX-512 vectors. Only where CpuFeatures() has kAvx2 and kAvx512.
[[nodiscard]] Integer ScanAvx512(std::span<const std::int8_t> arr, std::int8_t x,
                                 std::int8_t y) noexcept;
[[nodiscard]] Integer ScanAvx512(std::span<const std::int16_t> arr, std::int16_t x,
                                 std::int16_t y) noexcept;
[[nodiscard]] Integer ScanAvx512(std::span<const std::int32_t> arr, std::int32_t x,
                                 std::int32_t y) noexcept;
[[nodiscard]] Integer ScanAvx512(std::span<const std::int64_t> arr, std::int64_t x,
                                 std::int64_t y) noexcept;
[[nodiscard]] Integer OnePassAvx512(std::span<const std::int8_t> arr, std::int8_t x,
                                    std::int8_t y) noexcept;
[[nodiscard]] Integer OnePassAvx512(std::span<const std::int16_t> arr, std::int16_t x,
                                    std::int16_t y) noexcept;
[[nodiscard]] Integer OnePassAvx512(std::span<const std::int32_t> arr, std::int32_t x,
                                    std::int32_t y) noexcept;
[[nodiscard]] Integer OnePassAvx512(std::span<const std::int64_t> arr, std::int64_t x,
                                    std::int64_t y) noexcept;
[[nodiscard]] one_pass::PiecePass PieceAvx512(std::span<const std::int8_t> arr, std::int8_t x,
                                              std::int8_t y,
                                              const one_pass::PiecePass& start) noexcept;
[[nodiscard]] one_pass::PiecePass PieceAvx512(std::span<const std::int16_t> arr, std::int16_t x,
                                              std::int16_t y,
                                              const one_pass::PiecePass& start) noexcept;
[[nodiscard]] one_pass::PiecePass PieceAvx512(std::span<const std::int32_t> arr, std::int32_t x,
                                              std::int32_t y,
                                              const one_pass::PiecePass& start) noexcept;
[[nodiscard]] one_pass::PiecePass PieceAvx512(std::span<const std::int64_t> arr, std::int64_t x,
                                              std::int64_t y,
                                              const one_pass::PiecePass& start) noexcept;

// The same scans with 128-bit NEON vectors, on arm64, where every CPU has them.
[[nodiscard]] Integer ScanNeon(std::span<const std::int8_t> arr, std::int8_t x,
                               std::int8_t y) noexcept;
[[nodiscard]] Integer ScanNeon(std::span<const std::int16_t> arr, std::int16_t x,
                               std::int16_t y) noexcept;
[[nodiscard]] Integer ScanNeon(std::span<const std::int32_t> arr, std::int32_t x,
                               std::int32_t y) noexcept;
[[nodiscard]] Integer ScanNeon(std::span<const std::int64_t> arr, std::int64_t x,
                               std::int64_t y) noexcept;
[[nodiscard]] Integer OnePassNeon(std::span<const std::int8_t> arr, std::int8_t x,
                                  std::int8_t y) noexcept;
[[nodiscard]] Integer OnePassNeon(std::span<const std::int16_t> arr, std::int16_t x,
                                  std::int16_t y) noexcept;
[[nodiscard]] Integer OnePassNeon(std::span<const std::int32_t> arr, std::int32_t x,
                                  std::int32_t y) noexcept;
[[nodiscard]] Integer OnePassNeon(std::span<const std::int64_t> arr, std::int64_t x,
                                  std::int64_t y) noexcept;
[[nodiscard]] one_pass::PiecePass PieceNeon(std::span<const std::int8_t> arr, std::int8_t x,
                                            std::int8_t y,
                                            const one_pass::PiecePass& start) noexcept;
[[nodiscard]] one_pass::PiecePass PieceNeon(std::span<const std::int16_t> arr, std::int16_t x,
                                            std::int16_t y,
                                            const one_pass::PiecePass& start) noexcept;
[[nodiscard]] one_pass::PiecePass PieceNeon(std::span<const std::int32_t> arr, std::int32_t x,
                                            std::int32_t y,
                                            const one_pass::PiecePass& start) noexcept;
[[nodiscard]] one_pass::PiecePass PieceNeon(std::span<const std::int64_t> arr, std::int64_t x,
                                            std::int64_t y,
                                            const one_pass::PiecePass& start) noexcept;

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

// The member of `widths` for `T`'s width, any integer type of 8 to 64 bits: `widths` has one for
// each width, named i8, i16, i32 and i64.
template <class T, class Widths>
[[nodiscard]] constexpr const auto& OfWidth(const Widths& widths) noexcept {
  if constexpr (sizeof(T) == 1) {
    return widths.i8;
  } else if constexpr (sizeof(T) == 2) {
    return widths.i16;
  } else if constexpr (sizeof(T) == 4) {
    return widths.i32;
  } else {
    static_assert(sizeof(T) == 8);
    return widths.i64;
  }
}

// The elements `arr` to `arr + length` of `T` as the signed elements of their width that the scans
// take: the same bits, since signed and unsigned types may alias and equality is bitwise.
template <class T>
[[nodiscard]] std::span<const ScanElement<T>> AsScanElements(const T* arr,
                                                             std::size_t length) noexcept {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): signed and unsigned may alias
  return {reinterpret_cast<const ScanElement<T>*>(arr), length};
}

// `value`, which `T` holds, as the scans' element of the same bits.
template <class T>
[[nodiscard]] constexpr ScanElement<T> AsScanElement(Integer value) noexcept {
  return static_cast<ScanElement<T>>(static_cast<T>(value));
}

// One kernel's two scans of sequences of `E`.
template <class E>
struct ScansOf {
  ScanOf<E> scan;      // minDist's, pair by pair
  ScanOf<E> one_pass;  // minDistOnePass's
};

// One instruction set's scans for every element width, what they need and from which counts the
// searches use them.
struct Kernel {
  const char* name;
  Features needs;
  const char* needs_text;  // the same in words, for messages
  // The shortest counts for which minDist hands the search to a `scan` and minDistOnePass to a
  // `one_pass` when this kernel is chosen, for every width; below them they use the portable
  // scans.
  Integer shortest_scan;
  Integer shortest_one_pass;
  ScansOf<std::int8_t> i8;
  ScansOf<std::int16_t> i16;
  ScansOf<std::int32_t> i32;
  ScansOf<std::int64_t> i64;

  // Whether this CPU and operating system can run the kernel.
  [[nodiscard]] bool supported() const noexcept { return (CpuFeatures() & needs) == needs; }

  // The scans of sequences of `T`'s width, any integer type of 8 to 64 bits.
  template <class T>
  [[nodiscard]] constexpr const ScansOf<ScanElement<T>>& scans() const noexcept {
    return OfWidth<T>(*this);
  }
};

// One kernel's piece scans, the passes a piece's summary is made from, for every element width.
struct PieceScans {
  PieceScanOf<std::int8_t> i8;
  PieceScanOf<std::int16_t> i16;
  PieceScanOf<std::int32_t> i32;
  PieceScanOf<std::int64_t> i64;

  // The piece scan of sequences of `T`'s width, any integer type of 8 to 64 bits.
  template <class T>
  [[nodiscard]] constexpr PieceScanOf<ScanElement<T>> of() const noexcept {
    return OfWidth<T>(*this);
  }
};

// Each kernel's piece scans, in the order of Kernels(). They are a table of their own, in the
// summaries' source file, so that a program that makes no summary links none of their function
// pointers, each of which the dynamic loader would relocate at every start.
[[nodiscard]] std::span<const PieceScans> PieceScansOfKernels() noexcept;

// Every kernel built into the library, the portable one first. FastestSupported takes the last
// one the CPU supports: on long sequences each kernel was faster than those before it, or level
// within the runs' spread (doc/performance.md, "Kernels written once": AVX-512 against AVX2 from
// 4096 positions on, level with it in one pass on random values at 16384).
[[nodiscard]] std::span<const Kernel> Kernels() noexcept;

// Whether minDist(arr, n, x, y) stops the process: taken pair by pair, the scan would read a
// position outside `arr`. That is any `n > arr.size() + 1`, and `n == arr.size() + 1` when some
// element holds `x` or `y` (as a number: no conversion wraps). For any element type of the
// searches' sequences: std::int8_t to std::uint64_t.
template <class T>
[[nodiscard]] bool ReadsPastTheEnd(std::span<const T> arr, Integer n, Integer x,
                                   Integer y) noexcept;

// The last kernel of `kernels` whose needs `features` meet, or the first, which must need nothing.
// `kernels` must not be empty.
[[nodiscard]] const Kernel& FastestSupported(std::span<const Kernel> kernels,
                                             Features features) noexcept;

// FastestSupported(Kernels(), CpuFeatures()), resolved on the first call and kept for the life of
// the process: the kernel minDist and minDistOnePass use from its shortest counts on.
[[nodiscard]] const Kernel& ChosenKernel() noexcept;

// The index in Kernels() of the kernel that searches `n` positions, in one pass when `one_pass`,
// else pair by pair: the chosen kernel from its shortest count on, else the portable one (0).
// Below every kernel's shortest count the CPU is not read.
[[nodiscard]] std::size_t KernelFor(Integer n, bool one_pass) noexcept;

// minDist's whole contract for a sequence of `T` (std::int8_t to std::uint64_t), the count and its
// bounds included, with `scan`, one of the scans of T's width, doing the search. An `x` or `y` that
// T cannot hold matches no element, so then no pair qualifies and `scan` is not called.
template <class T>
[[nodiscard]] Integer MinDistWith(ScanOf<ScanElement<T>> scan, std::span<const T> arr, Integer n,
                                  Integer x, Integer y) noexcept;

}  // namespace mindist::internal

#endif  // MINDIST_KERNELS_HPP_
