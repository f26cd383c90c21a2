// Reads of a kernel's sequence that the tests' load-checking build (MINDIST_CHECK_LOADS) proves
// inside the range the kernel was given: there each read is checked first, and one that is not
// inside stops the process naming the kernel, the address and the range. In every other build the
// checks are nothing. Plain scalar code, compiled for the baseline wherever a copy of it is kept.
#ifndef MINDIST_CHECKED_READS_HPP_
#define MINDIST_CHECKED_READS_HPP_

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

// The element at `pos` of `arr`.
template <class E>
[[nodiscard, gnu::always_inline]] inline E Read(const E* arr, Integer pos) noexcept {
  CheckRead(arr + pos, 1);
  return arr[pos];
}

}  // namespace mindist::internal

// NOLINTEND(cppcoreguidelines-pro-bounds-pointer-arithmetic,cppcoreguidelines-pro-type-reinterpret-cast)

#endif  // MINDIST_CHECKED_READS_HPP_
