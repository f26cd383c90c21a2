// The compiled interface's searches, declared in <mindist/search.h>, for every element type: the
// contract's bounds (MinDistWith), then the kernel that KernelFor picks (kernels.hpp).
#include <algorithm>
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mindist/search.hpp>
#include <span>
#include <utility>

#include "kernels.hpp"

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

}  // namespace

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

namespace {

// A search of `n` positions of `arr`, which holds fewer (so at most MaxInt): it stops the process
// where the scan would read past the end, and otherwise gives MaxInt, since then nothing holds x
// or y and no partner is looked for past the end. Out of line, so that a search's way to its scan
// makes no call.
template <class T>
[[gnu::cold, gnu::noinline]] Integer PastTheEnd(std::span<const T> arr, Integer n, Integer x,
                                                Integer y) noexcept {
  if (ReadsPastTheEnd(arr, n, x, y)) {
    OutOfRange(static_cast<Integer>(arr.size()), static_cast<Integer>(arr.size()));
  }
  return MaxInt;
}

}  // namespace

template <class T>
Integer MinDistWith(ScanOf<ScanElement<T>> scan, std::span<const T> arr, Integer n, Integer x,
                    Integer y) noexcept {
  // Only arr[0 .. n) is read, so a length above MaxInt (SIZE_MAX for one not known) is as good as
  // MaxInt, which no count exceeds.
  const auto length = static_cast<Integer>(std::min(arr.size(), static_cast<std::size_t>(MaxInt)));
  if (n > length) [[unlikely]]
    return PastTheEnd(arr, n, x, y);
  // A value T cannot hold is in no position, and every pair needs both values.
  if (n < 2 || !std::in_range<T>(x) || !std::in_range<T>(y)) return MaxInt;
  return scan(AsScanElements(arr.data(), static_cast<std::size_t>(n)), AsScanElement<T>(x),
              AsScanElement<T>(y));
}

// Every element type of the compiled interface, from the C header's list of them.
// NOLINTBEGIN(cppcoreguidelines-macro-usage,bugprone-macro-parentheses)
#define MINDIST_INSTANTIATE(suffix, type)                                                          \
  template bool ReadsPastTheEnd(std::span<const type>, Integer, Integer, Integer) noexcept;        \
  template Integer MinDistWith(ScanOf<ScanElement<type>>, std::span<const type>, Integer, Integer, \
                               Integer) noexcept;
MINDIST_ELEMENT_TYPES(MINDIST_INSTANTIATE)
#undef MINDIST_INSTANTIATE
// NOLINTEND(cppcoreguidelines-macro-usage,bugprone-macro-parentheses)

namespace {

// The compiled interface's search of a sequence of `T`: pair by pair, or with kOnePass in one pass,
// by the kernel KernelFor picks.
template <class T, bool kOnePass>
[[gnu::noinline]] Integer SearchWithKernelFor(const T* arr, std::size_t length, Integer n,
                                              Integer x, Integer y) noexcept {
  const auto& scans = KernelFor<T>(n, kOnePass).template scans<T>();
  return MinDistWith(kOnePass ? scans.one_pass : scans.scan, std::span<const T>(arr, length), n, x,
                     y);
}

// The same, once the kernel is chosen: from its shortest count on, that kernel's scan of T's
// width does the search. Before, the search goes out of line, where the kernel may be chosen:
// with no call on the way to the scan but its own, a search keeps no stack frame.
template <class T, bool kOnePass>
Integer Search(const T* arr, std::size_t length, Integer n, Integer x, Integer y) noexcept {
  const Kernel* const chosen = chosen_kernel.load(std::memory_order_relaxed);
  if (chosen == nullptr) [[unlikely]] {
    return SearchWithKernelFor<T, kOnePass>(arr, length, n, x, y);
  }
  const auto& scans = ReachedBy<T>(*chosen, n, kOnePass).template scans<T>();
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
// One definition for each element type, from the C header's list of them.
// NOLINTBEGIN(cppcoreguidelines-macro-usage,bugprone-macro-parentheses)
#define MINDIST_SEARCHES(suffix, type)                                                        \
  Integer mindist_min_dist##suffix(const type* arr, std::size_t length, Integer n, Integer x, \
                                   Integer y) noexcept {                                      \
    return internal::Search<type, false>(arr, length, n, x, y);                               \
  }                                                                                           \
  Integer mindist_min_dist_one_pass##suffix(const type* arr, std::size_t length, Integer n,   \
                                            Integer x, Integer y) noexcept {                  \
    return internal::Search<type, true>(arr, length, n, x, y);                                \
  }
MINDIST_ELEMENT_TYPES(MINDIST_SEARCHES)
#undef MINDIST_SEARCHES
// NOLINTEND(cppcoreguidelines-macro-usage,bugprone-macro-parentheses)
}  // extern "C"
#if defined(__GNUC__) && !defined(_WIN32)
#pragma GCC visibility pop
#endif

}  // namespace mindist
