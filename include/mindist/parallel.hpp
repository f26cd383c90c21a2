// minDistOnePass on every core, through the standard library's parallel algorithms.
//
// Declared only where the standard library has the parallel algorithms
// (__cpp_lib_parallel_algorithm, which libstdc++ defines and libc++ 14 does not). With libstdc++
// they run on oneTBB when its headers are found (Debian's libtbb-dev), and a program that calls
// them links it: CMake's mindist::parallel (find_package(mindist COMPONENTS parallel)) or
// pkg-config's mindist-parallel bring it. Without oneTBB's headers, and with MinGW's libstdc++,
// they run on the calling thread. MINDIST_HAS_PARALLEL_SEARCH is 1 where the search runs on
// several threads, else 0: where nothing is declared, and where it runs on the calling thread.
//
// With g++, libstdc++'s <execution> does not compile under -fno-exceptions, so this header needs
// exceptions there and stops with one error without them. A program that does not include this
// header needs none of it.
#ifndef MINDIST_PARALLEL_HPP_
#define MINDIST_PARALLEL_HPP_

#include <mindist/search.hpp>
#include <version>

#if defined(__GLIBCXX__) && !defined(__clang__) && !defined(__cpp_exceptions)
#error "<mindist/parallel.hpp> needs exceptions with g++: libstdc++'s <execution> has try blocks"
#define MINDIST_PARALLEL_NEEDS_EXCEPTIONS_ 1
#endif

// Below C++20 <mindist/search.hpp> has given its one error; nothing more is declared.
#if (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) >= 202002L &&                      \
    defined(__cpp_lib_parallel_algorithm) && __cpp_lib_parallel_algorithm >= 201603L && \
    !defined(MINDIST_PARALLEL_NEEDS_EXCEPTIONS_)

#include <algorithm>
#include <array>
#include <cstddef>
#include <execution>
#include <initializer_list>
#include <numeric>
#include <ranges>
#include <span>
#include <type_traits>

#if defined(_PSTL_PAR_BACKEND_SERIAL)
#define MINDIST_HAS_PARALLEL_SEARCH 0
#else
#define MINDIST_HAS_PARALLEL_SEARCH 1
#endif

namespace mindist {

// A C++17 execution policy, such as std::execution::par or std::execution::par_unseq.
template <class P>
concept ExecutionPolicy = std::is_execution_policy_v<std::remove_cvref_t<P>>;

namespace internal {

// Below this many bytes of elements, a parallel search is one minDistOnePass on the calling
// thread: starting the workers and joining their pieces would cost more than they save. Measured
// with oneTBB on 15 cores in a build with the split lowered to 4 KiB (mindist_pieces_bench at
// commit 06a3b2b, five interleaved repetitions, the three inputs): on 2 to 15 threads the search
// was 0.71 to 0.90 times as fast as one pass at 256 and 512 KiB of int64; at 1 MiB two threads
// were 0.96 to 1.01 times as fast and 15 threads 1.06 to 1.16; from 2 MiB every thread count was
// faster (two threads 1.10 to 1.18). The split is one step above that, at 4 MiB.
inline constexpr Integer kSplitBytes = Integer{1} << 22;

// The pieces the workers take: about this many bytes each, and never more than kMaxPieces of
// them, so that their summaries stay on the stack.
inline constexpr Integer kPieceBytes = Integer{1} << 18;
inline constexpr Integer kMaxPieces = 256;

}  // namespace internal

// Returns exactly what `minDistOnePass(arr, n, x, y)` returns, for every argument, and stops the
// process in exactly the cases it does, with the same message: the first `n` positions are cut
// into pieces, `policy` runs their summaries (std::transform), and the summaries are combined in
// order. From four mebibytes of elements (kSplitBytes) the pieces run on the threads `policy`
// allows; below it, and for a count past the end, it is the same call as `minDistOnePass` on the
// calling thread. It reads nothing outside `arr[0 .. n)`. The standard library may allocate for
// its workers and throws std::bad_alloc if it cannot.
template <ExecutionPolicy Policy, ElementSequence R>
[[nodiscard]] Integer minDistOnePass(Policy&& policy, const R& arr, Integer n, Integer x,
                                     Integer y) {
  using internal::kMaxPieces;
  using internal::kPieceBytes;
  constexpr auto kElementBytes = static_cast<Integer>(sizeof(std::ranges::range_value_t<R>));
  const auto length = std::ranges::size(arr);
  if (n < internal::kSplitBytes / kElementBytes || static_cast<std::size_t>(n) > length) {
    return minDistOnePass(arr, n, x, y);
  }
  const Integer pieces = std::min(kMaxPieces, n / (kPieceBytes / kElementBytes));
  // Piece k starts at n / pieces * k plus one for each earlier piece that takes one of the
  // n % pieces left over; nothing here can overflow.
  auto start = [quotient = n / pieces, remainder = n % pieces](Integer k) {
    return quotient * k + std::min(k, remainder);
  };
  std::array<Integer, kMaxPieces> index{};
  std::iota(index.begin(), index.begin() + pieces, Integer{0});
  std::array<Summary, kMaxPieces> summaries;
  const auto* const data = std::ranges::data(arr);
  std::transform(std::forward<Policy>(policy), index.begin(), index.begin() + pieces,
                 summaries.begin(), [&](Integer k) {
                   const Integer begin = start(k);
                   return summarize(
                       std::span(data + begin, static_cast<std::size_t>(start(k + 1) - begin)), x,
                       y);
                 });
  // Combining is associative but not commutative: the summaries are joined in their order here,
  // not by std::reduce, which may join them in any order.
  return answer(std::accumulate(summaries.begin(), summaries.begin() + pieces, Summary{}, combine));
}

// The same over a braced list of Integers, as in `minDistOnePass(std::execution::par, {3, 5, 4},
// 3, 3, 4)`.
template <ExecutionPolicy Policy>
[[nodiscard]] Integer minDistOnePass(Policy&& policy, std::initializer_list<Integer> arr, Integer n,
                                     Integer x, Integer y) {
  return minDistOnePass(std::forward<Policy>(policy), Sequence(arr), n, x, y);
}

}  // namespace mindist

#else
#define MINDIST_HAS_PARALLEL_SEARCH 0
#endif

#endif  // MINDIST_PARALLEL_HPP_
