// The kernels that minDist, minDistOnePass and the summaries choose between, each callable on its
// own so that tests and benchmarks can run every one of them on any CPU that supports it, and the
// one read of the CPU that the choice is made from (dispatch.cpp).
#ifndef MINDIST_KERNELS_HPP_
#define MINDIST_KERNELS_HPP_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <mindist/search.hpp>
#include <span>
#include <type_traits>

#include "generic/one_pass_block.hpp"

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

// The most positions a piece scan gives the masks of: the bits of a one_pass::Mask.
inline constexpr std::size_t kBlockPositions = 64;

// A piece scan, in one of two ways:
// - With a `pass`, it makes the one pass of the one-pass scans over the piece `arr`, going on
//   from `*pass`, and leaves its whole state there: where `x` and `y` were seen first in `arr` and
//   last, and the smallest distance; what a piece's summary is made of. From a default pass the
//   positions are those of `arr` alone; one whose last positions lie before 0 (as unsigned
//   integers below zero) and whose smallest distance is that of the pieces before carries them
//   in. It then returns no masks.
// - With a null `pass`, for a piece of at most kBlockPositions positions, it returns the masks of
//   where `x` and `y` stand in `arr` (bit k for position k), for the caller to take into its own
//   pass with one_pass::Take: a short piece's pass then stays with the caller, in registers,
//   instead of going to the kernel and back through memory.
// One entry serves both, so that the kernel table holds one pointer for them a width: each
// pointer is a relocation that the program's start-up pays for.
template <class E>
using PieceScanOf = one_pass::Masks (*)(std::span<const E> arr, E x, E y,
                                        one_pass::PiecePass* pass) noexcept;

// The signed element type the scans of `T`'s width take.
template <class T>
using ScanElement = std::make_signed_t<T>;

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
// The s390x vector facility, which the kernel reports in the auxiliary vector (HWCAP_S390_VX)
// where it saves the vector registers.
inline constexpr Features kS390Vx = 1U << 2;

// The features of this CPU and operating system, read on the first call and kept for the life of
// the process: with CPUID and xgetbv on x86-64, from the auxiliary vector on s390x, nothing where
// every kernel built runs on every CPU of the target.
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

// One kernel's entries for sequences of `E`, and the shortest counts this kernel searches with
// them when it is chosen: below them the searches ask the kernel's `shorter` one (KernelFor).
template <class E>
struct ScansOf {
  ScanOf<E> scan;        // minDist's, pair by pair
  ScanOf<E> one_pass;    // minDistOnePass's
  PieceScanOf<E> piece;  // the pass a piece's summary is made from, or a short piece's masks
  Integer shortest_scan;
  Integer shortest_one_pass;  // for `piece` too

  // The shortest count of the one-pass entries when `of_one_pass`, else of the pair-by-pair one.
  [[nodiscard]] constexpr Integer shortest(bool of_one_pass) const noexcept {
    return of_one_pass ? shortest_one_pass : shortest_scan;
  }
};

// Everything one kernel offers: its entries for every element width, what it needs of the CPU and
// from which counts the searches use it. Each kernel's file defines one, `NAME::kKernel` in this
// namespace, with generic::MakeKernel (generic/entries.hpp); the portable one is
// `portable::kKernel` (kernels_portable.cpp). Kernels() lists them.
//
// The names are arrays rather than pointers: every pointer in the table is one more relocation for
// the dynamic loader at each start of a program (a PIE), about 12 instructions each (callgrind,
// min-dist built with g++ 12), and the program's start-up is held to 1.05 times a plain C one's
// (bench/instructions.sh).
struct Kernel {
  char name[16];
  Features needs;
  char needs_text[112];  // the same in words, for messages
  // The kernel that searches the counts below this one's shortest counts of each width (in its
  // ScansOf) when this one is chosen: an earlier kernel of the table that needs no more of the
  // CPU, such as a narrower one of the same family, or the portable one. Null for the portable
  // kernel, whose shortest counts are 0.
  const Kernel* shorter;
  ScansOf<std::int8_t> i8;
  ScansOf<std::int16_t> i16;
  ScansOf<std::int32_t> i32;
  ScansOf<std::int64_t> i64;

  // Whether this CPU and operating system can run the kernel.
  [[nodiscard]] bool supported() const noexcept { return (CpuFeatures() & needs) == needs; }

  // The entries for sequences of `T`'s width, any integer type of 8 to 64 bits.
  template <class T>
  [[nodiscard]] constexpr const ScansOf<ScanElement<T>>& scans() const noexcept {
    return OfWidth<T>(*this);
  }
};

// No kernel but the portable one searches fewer than kFewestForVectors positions, pair by pair or
// in one pass (generic::MakeKernel refuses shorter counts).
inline constexpr Integer kFewestForVectors = 8;

// Until a kernel is chosen, a search of fewer than kFewestForFirstChoice<T> positions of `T`'s
// width (any integer type of 8 to 64 bits) takes the portable kernel and makes no CPU check; once
// one is chosen, by any longer search, every search follows the chosen kernel's shortest counts.
// 16 for 64-bit elements, so that the program's built-in twelve values make no CPU check: that
// check, the first kernel choice, costs 77 to 90 instructions (callgrind; g++ 11 and 12, clang 13
// to 19), more than a vector scan of twelve positions saves and half of what the program's
// start-up has to spare with clang 19 under its limit of 1.05 times a plain C one's
// (bench/instructions.sh: about 170 instructions).
template <class T>
inline constexpr Integer kFewestForFirstChoice = sizeof(T) == sizeof(Integer) ? 16 : 8;

// The table of kernels built into the library (dispatch.cpp), the portable one first, then the
// others in the order cmake/kernels.cmake adds them: FastestSupported takes the last one the CPU
// supports.
[[nodiscard]] std::span<const Kernel* const> KernelTable() noexcept;

// The same kernels as a range of `const Kernel&`, a container to GoogleTest's ValuesIn too.
class KernelList {
 public:
  using value_type = Kernel;
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Kernel;
    using difference_type = std::ptrdiff_t;
    using pointer = const Kernel*;
    using reference = const Kernel&;
    iterator() = default;
    explicit iterator(const Kernel* const* at) noexcept : at_(at) {}
    [[nodiscard]] reference operator*() const noexcept { return **at_; }
    [[nodiscard]] pointer operator->() const noexcept { return *at_; }
    iterator& operator++() noexcept {
      ++at_;  // NOLINT(cppcoreguidelines-pro-bounds-pointer-arithmetic): within the table
      return *this;
    }
    iterator operator++(int) noexcept {  // NOLINT(cert-dcl21-cpp): as the standard's iterators
      const iterator before = *this;
      ++*this;
      return before;
    }
    [[nodiscard]] bool operator==(const iterator& other) const noexcept = default;

   private:
    const Kernel* const* at_ = nullptr;
  };

  explicit KernelList(std::span<const Kernel* const> table) noexcept : table_(table) {}
  [[nodiscard]] iterator begin() const noexcept { return iterator(table_.data()); }
  [[nodiscard]] iterator end() const noexcept {
    return iterator(table_.data() + table_.size());  // NOLINT: the table's end
  }
  [[nodiscard]] std::size_t size() const noexcept { return table_.size(); }
  [[nodiscard]] bool empty() const noexcept { return table_.empty(); }
  [[nodiscard]] const Kernel& operator[](std::size_t k) const noexcept { return *table_[k]; }
  [[nodiscard]] const Kernel& front() const noexcept { return *table_.front(); }

 private:
  std::span<const Kernel* const> table_;
};
[[nodiscard]] inline KernelList Kernels() noexcept { return KernelList(KernelTable()); }

// Whether minDist(arr, n, x, y) stops the process: taken pair by pair, the scan would read a
// position outside `arr`. That is any `n > arr.size() + 1`, and `n == arr.size() + 1` when some
// element holds `x` or `y` (as a number: no conversion wraps). For any element type of the
// searches' sequences: std::int8_t to std::uint64_t.
template <class T>
[[nodiscard]] bool ReadsPastTheEnd(std::span<const T> arr, Integer n, Integer x,
                                   Integer y) noexcept;

// The last kernel of `kernels` (a KernelList, or a vector of Kernel) whose needs `features`
// meet, or the first, which must need nothing. `kernels` must not be empty.
template <class R>
[[nodiscard]] const Kernel& FastestSupported(const R& kernels, Features features) noexcept {
  for (std::size_t k = kernels.size() - 1; k > 0; --k) {
    const Kernel& kernel = kernels[k];
    if ((features & kernel.needs) == kernel.needs) return kernel;
  }
  return kernels[0];
}

// The portable kernel (kernels_portable.cpp), which runs on every CPU.
namespace portable {
extern const Kernel kKernel;
}  // namespace portable

// The kernel ChosenKernel returns once it has been chosen, or null before (dispatch.cpp). A
// constant-initialised atomic needs neither a static constructor nor a guard variable, so the
// program's start-up does no work for it. The kernels are constants, so a relaxed load of the
// pointer sees the whole kernel.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): set once, on first use
extern constinit std::atomic<const Kernel*> chosen_kernel;

// FastestSupported(Kernels(), CpuFeatures()), stored in chosen_kernel: ChosenKernel's first call.
// Threads racing on it all store the same kernel.
[[nodiscard, gnu::cold]] const Kernel& ChooseKernel() noexcept;

// FastestSupported(Kernels(), CpuFeatures()), resolved on the first call and kept for the life of
// the process: the kernel minDist and minDistOnePass use from its shortest counts on. Inline, so
// that each search finds it with one load.
[[nodiscard]] inline const Kernel& ChosenKernel() noexcept {
  const Kernel* kernel = chosen_kernel.load(std::memory_order_relaxed);
  return kernel != nullptr ? *kernel : ChooseKernel();
}

// The first of `from` and its `shorter` kernels whose shortest count of T's width, in one pass
// when `one_pass`, `n` reaches, or the last of them (the portable one) for a count below every
// one, a negative count say: KernelFor's walk down the chain, for a caller that holds the chosen
// kernel already.
template <class T>
[[nodiscard]] inline const Kernel& ReachedBy(const Kernel& from, Integer n,
                                             bool one_pass) noexcept {
  const Kernel* kernel = &from;
  while (n < kernel->scans<T>().shortest(one_pass) && kernel->shorter != nullptr) {
    kernel = kernel->shorter;
  }
  return *kernel;
}

// The kernel that searches `n` positions of `T`'s width, in one pass when `one_pass` (or makes a
// piece's summary), else pair by pair: the chosen kernel from its shortest count of that width
// on, else the first of its `shorter` ones whose shortest count `n` reaches, at the end the
// portable one. Before a kernel is chosen, a count below kFewestForFirstChoice<T> takes the
// portable kernel without reading the CPU; the chosen kernel is found with one load.
template <class T>
[[nodiscard]] inline const Kernel& KernelFor(Integer n, bool one_pass) noexcept {
  const Kernel* kernel = chosen_kernel.load(std::memory_order_relaxed);
  if (kernel == nullptr) [[unlikely]] {
    if (n < kFewestForFirstChoice<T>) return portable::kKernel;
    kernel = &ChooseKernel();
  }
  return ReachedBy<T>(*kernel, n, one_pass);
}

// minDist's whole contract for a sequence of `T` (std::int8_t to std::uint64_t), the count and its
// bounds included, with `scan`, one of the scans of T's width, doing the search. An `x` or `y` that
// T cannot hold matches no element, so then no pair qualifies and `scan` is not called.
template <class T>
[[nodiscard]] Integer MinDistWith(ScanOf<ScanElement<T>> scan, std::span<const T> arr, Integer n,
                                  Integer x, Integer y) noexcept;

}  // namespace mindist::internal

#endif  // MINDIST_KERNELS_HPP_
