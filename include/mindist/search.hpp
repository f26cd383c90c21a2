// Smallest distance, counted in positions, between two values in a sequence of integers.
#ifndef MINDIST_SEARCH_HPP_
#define MINDIST_SEARCH_HPP_

// The interface uses std::span and needs C++20; MSVC reports its standard in _MSVC_LANG. C and
// older C++ can use <mindist/search.h>.
#if (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) < 202002L
#error "<mindist/search.hpp> needs C++20: compile with -std=c++20 (or /std:c++20) or later"
#endif

#include <mindist/search.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <span>

namespace mindist {

// Every value, position, count and distance is a signed 64-bit integer.
using Integer = std::int64_t;

// A read-only, contiguous run of Integers; positions run from 0 to size() - 1.
using Sequence = std::span<const Integer>;

// The largest Integer: what `minDist` returns when no pair of positions qualifies.
inline constexpr Integer MaxInt = std::numeric_limits<Integer>::max();

// Returns -x for a negative `x` and `x` itself otherwise.
// `x` must not be the smallest Integer, whose negation does not exist.
[[nodiscard]] constexpr Integer Abs(Integer x) noexcept { return x < 0 ? -x : x; }

// Returns the smallest `j - i` over all positions `i < j < n` where one of `arr[i]`, `arr[j]`
// equals `x` and the other equals `y`, in either order; `MaxInt` when there is no such pair.
//
// Only the first `n` positions are examined, whatever the length of `arr`; `n <= 1`, including a
// negative `n`, examines nothing and returns `MaxInt`. With `x == y` the result is the smallest gap
// between two different positions holding that value. The result is never 0.
//
// `n` must not exceed `arr.size()`; with `n <= arr.size()` the call cannot fail. A larger `n` makes
// the pair-by-pair scan reach position `arr.size()`, which is never read: the process writes
// "index out of range" with that position and the length to standard error and aborts. The one
// exception is `n == arr.size() + 1` with no element holding `x` or `y`: no partner is ever looked
// for, nothing past the end is needed, and the result is `MaxInt`.
//
// The one thing either search keeps between calls is the kernel, chosen for this CPU on the first
// call that hands a search to one, and kept for the life of the process. Both may be called from
// any number of threads at once, first calls included.
[[nodiscard]] inline Integer minDist(Sequence arr, Integer n, Integer x, Integer y) noexcept {
  return ::mindist_min_dist(arr.data(), arr.size(), n, x, y);
}

// Returns exactly what `minDist(arr, n, x, y)` returns, for every argument, and stops the process
// in exactly the cases it does, with the same message; the contract above holds word for word.
// Only the cost differs: one pass over the first `n` positions, remembering where `x` and `y`
// were last seen, instead of a scan of every pair. Like `minDist` it reads nothing outside
// `arr[0 .. n)` and allocates nothing.
//
// Use `minDist` where its pair-by-pair scan is wanted (its cost grows with the square of `n`);
// use `minDistOnePass` for long sequences, where the same answer comes at about the speed of
// reading the memory once.
[[nodiscard]] inline Integer minDistOnePass(Sequence arr, Integer n, Integer x,
                                            Integer y) noexcept {
  return ::mindist_min_dist_one_pass(arr.data(), arr.size(), n, x, y);
}

// `minDist` and `minDistOnePass` over a braced list of Integers, as in
// `minDist({3, 5, 4, 2}, 4, 3, 4)`: the list is `arr`, and their contract holds as written.
[[nodiscard]] inline Integer minDist(std::initializer_list<Integer> arr, Integer n, Integer x,
                                     Integer y) noexcept {
  return minDist(Sequence(arr), n, x, y);
}
[[nodiscard]] inline Integer minDistOnePass(std::initializer_list<Integer> arr, Integer n,
                                            Integer x, Integer y) noexcept {
  return minDistOnePass(Sequence(arr), n, x, y);
}

}  // namespace mindist

#endif  // MINDIST_SEARCH_HPP_
