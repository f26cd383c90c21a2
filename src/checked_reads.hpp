// Reads of a kernel's sequence that the tests' load-checking build (MINDIST_CHECK_LOADS) proves
// inside the range the kernel was given: there each read is checked first, and one that is not
// inside stops the process naming the kernel, the address and the range. In every other build the
// checks are nothing. Every read a kernel makes goes through one of them: a scalar one through
// Read, a vector load through the address Whole or Partial gives its load instruction
// (tests/kernel_loads_checked.sh fails on a load in a kernel's file that takes any other). Always
// inlined, with no target of their own.
#ifndef MINDIST_CHECKED_READS_HPP_
#define MINDIST_CHECKED_READS_HPP_

#include <cstddef>
#include <cstdint>
#include <mindist/search.hpp>
#include <span>

#if defined(MINDIST_CHECK_LOADS)
#include <cstdio>
#include <cstdlib>
#endif

// Disabled here: positions are read by address from the sequence's start; the checks need
// addresses as integers.
// NOLINTBEGIN(cppcoreguidelines-pro-bounds-pointer-arithmetic,cppcoreguidelines-pro-type-reinterpret-cast)

namespace mindist::internal {

#if defined(MINDIST_CHECK_LOADS)
// The range the running kernel was given, on this thread.
struct CheckedRange {
  const char* kernel = nullptr;
  std::uintptr_t begin = 0;
  std::uintptr_t end = 0;
};
// Written by each kernel on entry and exit, as ReadableRange does: the one mutable global.
inline thread_local CheckedRange
    checked_range;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

[[noreturn, gnu::cold, gnu::noinline]] inline void ReadOutside(std::uintptr_t at,
                                                               std::uintptr_t bytes) noexcept {
  const CheckedRange& range = checked_range;
  (void)std::fprintf(stderr,
                     "mindist: the %s kernel reads %ju bytes at %#jx, outside its range "
                     "[%#jx, %#jx)\n",
                     range.kernel, static_cast<std::uintmax_t>(bytes),
                     static_cast<std::uintmax_t>(at), static_cast<std::uintmax_t>(range.begin),
                     static_cast<std::uintmax_t>(range.end));
  std::abort();
}
#endif

// Records `arr`, of any element type, as the range the kernel `kernel` may read, for the object's
// life; without MINDIST_CHECK_LOADS it does nothing.
class ReadableRange {
 public:
#if defined(MINDIST_CHECK_LOADS)
  template <class E>
  [[gnu::always_inline]] ReadableRange(const char* kernel, std::span<const E> arr) noexcept
      : saved_(checked_range) {
    const auto begin = reinterpret_cast<std::uintptr_t>(arr.data());
    checked_range = {kernel, begin, begin + arr.size_bytes()};
  }
  [[gnu::always_inline]] ~ReadableRange() { checked_range = saved_; }
#else
  template <class E>
  [[gnu::always_inline]] ReadableRange(const char* /*kernel*/,
                                       std::span<const E> /*arr*/) noexcept {}
  ~ReadableRange() = default;
#endif
  ReadableRange(const ReadableRange&) = delete;
  ReadableRange& operator=(const ReadableRange&) = delete;
  ReadableRange(ReadableRange&&) = delete;
  ReadableRange& operator=(ReadableRange&&) = delete;

 private:
#if defined(MINDIST_CHECK_LOADS)
  CheckedRange saved_;
#endif
};

// With MINDIST_CHECK_LOADS, stops the process unless the `count` elements from `at` lie inside the
// recorded range; a read of no elements is always inside.
template <class E>
[[gnu::always_inline]] inline void CheckRead([[maybe_unused]] const E* at,
                                             [[maybe_unused]] Integer count) noexcept {
#if defined(MINDIST_CHECK_LOADS)
  const auto address = reinterpret_cast<std::uintptr_t>(at);
  const auto bytes = static_cast<std::uintptr_t>(count) * sizeof(E);
  const CheckedRange& range = checked_range;
  if (count > 0 && (address < range.begin || address > range.end || range.end - address < bytes)) {
    ReadOutside(address, bytes);
  }
#endif
}

// `at`, the address of a vector load of the kBytes bytes from it, once they are checked: what a
// kernel's load of a whole vector reads from.
template <std::size_t kBytes, class E>
[[nodiscard, gnu::always_inline]] inline const E* Whole(const E* at) noexcept {
  static_assert(kBytes % sizeof(E) == 0);
  CheckRead(at, static_cast<Integer>(kBytes / sizeof(E)));
  return at;
}

// `at`, the address of a masked or length-limited load of the `count` elements from it (0 up to a
// vector's), once they are checked: what a kernel's partial load reads from. The load must read no
// element past them, which only a mask or a length can say.
template <class E>
[[nodiscard, gnu::always_inline]] inline const E* Partial(const E* at, Integer count) noexcept {
  CheckRead(at, count);
  return at;
}

// The element at `pos` of `arr`.
template <class E>
[[nodiscard, gnu::always_inline]] inline E Read(const E* arr, Integer pos) noexcept {
  CheckRead(arr + pos, 1);
  return arr[pos];
}

}  // namespace mindist::internal

// NOLINTEND(cppcoreguidelines-pro-bounds-pointer-arithmetic,cppcoreguidelines-pro-type-reinterpret-cast)

#endif  // MINDIST_CHECKED_READS_HPP_
