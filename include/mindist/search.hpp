// Smallest distance, counted in positions, between two values in a sequence of integers.
#ifndef MINDIST_SEARCH_HPP_
#define MINDIST_SEARCH_HPP_

// The interface uses std::span and needs C++20; MSVC reports its standard in _MSVC_LANG. C and
// older C++ can use <mindist/search.h>. Below C++20 the header is this one error and nothing else,
// so that it is the one message about the header the compiler gives. (A second #if rather than an
// #else: clang-format then reads what follows as C++20.)
#if (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) < 202002L
#error "<mindist/search.hpp> needs C++20: compile with -std=c++20 (or /std:c++20) or later"
#endif
#if (defined(_MSVC_LANG) ? _MSVC_LANG : __cplusplus) >= 202002L

#include <mindist/search.h>

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <ranges>
#include <span>
#include <type_traits>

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
// use `minDistOnePass` otherwise. On a sequence larger than the CPU's caches it runs at about the
// speed of a plain read of the same memory; in cache it takes longer than such a read where `x`
// and `y` occur often (doc/performance.md in the source has the figures).
[[nodiscard]] inline Integer minDistOnePass(Sequence arr, Integer n, Integer x,
                                            Integer y) noexcept {
  return ::mindist_min_dist_one_pass(arr.data(), arr.size(), n, x, y);
}

// The element types `minDist` and `minDistOnePass` take sequences of, besides Integer: every
// standard signed and unsigned integer type of 8, 16, 32 or 64 bits (`signed char` and `unsigned
// char` are the 8-bit integers `std::int8_t` and `std::uint8_t` name; `long` and `long long` both
// count, wherever either is 64 bits). `bool` and the character types (`char`, `wchar_t`,
// `char8_t`, `char16_t`, `char32_t`) hold truth values and text, not integers, and are not
// accepted.
template <class T>
concept Element = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                  !std::same_as<T, wchar_t> && !std::same_as<T, char8_t> &&
                  !std::same_as<T, char16_t> && !std::same_as<T, char32_t> &&
                  (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);

// A contiguous sequence of Elements, such as `std::vector<int>`, `std::array<std::uint8_t, N>`, a
// C array of `short` or a `std::span<const long long>`.
template <class R>
concept ElementSequence = std::ranges::contiguous_range<R> && std::ranges::sized_range<R> &&
    Element<std::remove_cv_t<std::ranges::range_value_t<R>>>;

namespace internal {

// Whether the searches, the summaries and Stream::append take an `R` as their sequence: a sequence
// of Elements, or anything that converts to a Sequence.
template <class R>
inline constexpr bool kTakesAsSequence =
    ElementSequence<R> || std::convertible_to<const R&, Sequence>;
template <class R>
concept NotASequence = !kTakesAsSequence<R>;

// Stops the compile of a call that passes some other `R` as its sequence, such as a
// `std::vector<char>`, `<bool>` or `<double>` or a `std::list<int>`, with one message that says
// what is taken. The overloads that call it take only such an `R`.
template <class R>
constexpr void RejectSequence() noexcept {
  static_assert(kTakesAsSequence<R>,
                "mindist: a sequence must be contiguous, of 8-, 16-, 32- or 64-bit integers (not "
                "bool or a character type), such as std::vector<int>, std::span<const "
                "std::uint8_t> or a braced list {3, 5, 6}");
}

// The compiled interface's two searches and its summaries for elements of `kBytes` bytes, signed or
// not: one for each of its element types (MINDIST_ELEMENT_TYPES).
template <std::size_t kBytes, bool kSigned>
struct CSearches;
#define MINDIST_C_SEARCHES_(suffix, type)                                      \
  template <>                                                                  \
  struct CSearches<sizeof(type), std::is_signed_v<type>> {                     \
    using Element = type;                                                      \
    static constexpr auto kMinDist = ::mindist_min_dist##suffix;               \
    static constexpr auto kOnePass = ::mindist_min_dist_one_pass##suffix;      \
    static constexpr auto kSummarize = ::mindist_summarize##suffix;            \
    static constexpr auto kSummarizeAfter = ::mindist_summarize_after##suffix; \
    static constexpr auto kAppend = ::mindist_append##suffix;                  \
  };
MINDIST_ELEMENT_TYPES(MINDIST_C_SEARCHES_)
#undef MINDIST_C_SEARCHES_

// The searches for the element type of `R`: the ones of its size and signedness.
template <ElementSequence R>
using CSearchesOf = CSearches<sizeof(std::ranges::range_value_t<R>),
                              std::is_signed_v<std::ranges::range_value_t<R>>>;

// The elements of `arr` as the compiled interface's type of their size and signedness, which is
// their own type or, for `long long` where `std::int64_t` is `long` (and the like), one of the
// same size, signedness and representation.
template <ElementSequence R>
[[nodiscard]] inline const typename CSearchesOf<R>::Element* CData(const R& arr) noexcept {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
  return reinterpret_cast<const typename CSearchesOf<R>::Element*>(std::ranges::data(arr));
}

}  // namespace internal

// `minDist` and `minDistOnePass` for a sequence of any Element type, such as
// `minDist(std::vector<int>{...}, n, x, y)`. The contract above holds as written, with `n`, `x`,
// `y` and the result still Integers and `arr.size()` the sequence's length. A position holds `x`
// when its element equals `x` as a number: no conversion wraps, so -1 matches no element of a
// `std::uint8_t` sequence, 300 none of a `std::int8_t` one, and a `std::uint64_t` element above
// `MaxInt` matches no `x`. An `x` or `y` the element type cannot hold therefore makes the result
// `MaxInt`; a count past the end still stops the process as above, when some element equals the
// other value. Nothing is copied or allocated: the sequence is searched where it lies.
template <ElementSequence R>
[[nodiscard]] inline Integer minDist(const R& arr, Integer n, Integer x, Integer y) noexcept {
  return internal::CSearchesOf<R>::kMinDist(internal::CData(arr), std::ranges::size(arr), n, x, y);
}
template <ElementSequence R>
[[nodiscard]] inline Integer minDistOnePass(const R& arr, Integer n, Integer x,
                                            Integer y) noexcept {
  return internal::CSearchesOf<R>::kOnePass(internal::CData(arr), std::ranges::size(arr), n, x, y);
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

// Any other `arr`, such as a `std::vector<char>` or a `std::list<int>`, does not compile: the
// compiler's first error names the sequences that are taken.
template <internal::NotASequence R>
Integer minDist(const R& /*arr*/, Integer /*n*/, Integer /*x*/, Integer /*y*/) noexcept {
  internal::RejectSequence<R>();
  return MaxInt;
}
template <internal::NotASequence R>
Integer minDistOnePass(const R& /*arr*/, Integer /*n*/, Integer /*x*/, Integer /*y*/) noexcept {
  internal::RejectSequence<R>();
  return MaxInt;
}

// The summary of a piece of a sequence for two values `x` and `y`: what one pass over the whole
// sequence needs to know of the piece. `combine` joins the summaries of two adjacent pieces into
// the summary of both, and `answer` gives the summary's result: for the summaries of the pieces
// of a sequence, combined in order and grouped any way, exactly `minDistOnePass(whole,
// whole.size(), x, y)`. So the pieces can be summarised apart, on any number of threads or
// machines, or one by one as they arrive (`Stream`). A default `Summary` is the summary of the
// empty piece, which `combine` leaves every summary unchanged with.
//
// Positions count from the start of the piece, and the summary carries the piece's length, so a
// summary does not depend on where its piece lies in the whole. Every field is at most MaxInt: a
// length, position or distance that would be larger is MaxInt, and combining never overflows. So
// `answer` is exact for any whole of up to MaxInt positions; of a longer whole it is exact
// whenever the nearest pair is less than MaxInt positions apart, and otherwise MaxInt, as if
// there were no pair.
//
// Summaries are made for one `x` and `y`: combining summaries made for other values means
// nothing.
struct Summary {
  Integer length = 0;         // positions in the piece
  Integer first_x = MaxInt;   // the first position holding x; MaxInt when none does
  Integer first_y = MaxInt;   // the first position holding y; MaxInt when none does
  Integer x_to_end = MaxInt;  // `length` less the last position holding x; MaxInt when none does
  Integer y_to_end = MaxInt;  // `length` less the last position holding y; MaxInt when none does
  Integer min_dist = MaxInt;  // the smallest distance between x and y in the piece; MaxInt if none

  friend constexpr bool operator==(const Summary&, const Summary&) = default;
};

namespace internal {

// `a + b` for `a` and `b` from 0 to MaxInt; MaxInt when the sum is larger.
[[nodiscard]] constexpr Integer AddSaturated(Integer a, Integer b) noexcept {
  return a > MaxInt - b ? MaxInt : a + b;
}

// The compiled interface's summary as a Summary, and back.
[[nodiscard]] constexpr Summary FromC(const ::mindist_summary& s) noexcept {
  return {s.length, s.first_x, s.first_y, s.x_to_end, s.y_to_end, s.min_dist};
}
[[nodiscard]] constexpr ::mindist_summary ToC(const Summary& s) noexcept {
  return {s.length, s.first_x, s.first_y, s.x_to_end, s.y_to_end, s.min_dist};
}

}  // namespace internal

// Returns the summary of the piece made of the piece `left` summarises followed at once by the
// piece `right` summarises. `combine(combine(a, b), c) == combine(a, combine(b, c))` for all
// summaries, and `combine(Summary{}, s) == combine(s, Summary{}) == s`; the order of the two
// matters.
[[nodiscard]] constexpr Summary combine(const Summary& left, const Summary& right) noexcept {
  using internal::AddSaturated;
  // A pair across the join is the last x (or y) of `left` and the first y (or x) of `right`.
  const Integer across = std::min(AddSaturated(left.x_to_end, right.first_y),
                                  AddSaturated(left.y_to_end, right.first_x));
  return {AddSaturated(left.length, right.length),
          std::min(left.first_x, AddSaturated(left.length, right.first_x)),
          std::min(left.first_y, AddSaturated(left.length, right.first_y)),
          std::min(right.x_to_end, AddSaturated(left.x_to_end, right.length)),
          std::min(right.y_to_end, AddSaturated(left.y_to_end, right.length)),
          std::min(std::min(left.min_dist, right.min_dist), across)};
}

// Returns the result of the sequence `summary` summarises: what `minDistOnePass` returns for it
// with its whole length as the count.
[[nodiscard]] constexpr Integer answer(const Summary& summary) noexcept { return summary.min_dist; }

// Returns the summary of all of `piece`, `piece.size()` positions, for `x` and `y`, at about the
// cost of `minDistOnePass` over it. For any Element type; as with the searches, an `x` or `y` the
// element type cannot hold is in no position. The piece is only read, nothing outside it; nothing
// is allocated, and the call cannot fail.
template <ElementSequence R>
[[nodiscard]] inline Summary summarize(const R& piece, Integer x, Integer y) noexcept {
  return internal::FromC(
      internal::CSearchesOf<R>::kSummarize(internal::CData(piece), std::ranges::size(piece), x, y));
}
[[nodiscard]] inline Summary summarize(Sequence piece, Integer x, Integer y) noexcept {
  return internal::FromC(::mindist_summarize(piece.data(), piece.size(), x, y));
}
// A braced list of Integers, as in `summarize({3, 5, 6}, 3, 6)`, is the piece; any other piece,
// such as a `std::vector<char>`, does not compile, with the searches' one message.
[[nodiscard]] inline Summary summarize(std::initializer_list<Integer> piece, Integer x,
                                       Integer y) noexcept {
  return summarize(Sequence(piece), x, y);
}
template <internal::NotASequence R>
Summary summarize(const R& /*piece*/, Integer /*x*/, Integer /*y*/) noexcept {
  internal::RejectSequence<R>();
  return {};
}

// The one-pass search over a sequence that arrives in pieces: `append` takes the pieces in order,
// of any lengths, empty and single elements included, and of any Element types, and `answer`
// gives at any moment `minDistOnePass` over all of them joined. A Stream holds its two values
// and one summary, which the compiled interface updates in place at each piece (mindist_append);
// it allocates nothing, and it is copied and assigned as a value. One Stream is for one thread at
// a time; streams of other pieces combine through their summaries.
class Stream {
 public:
  // A stream for `x` and `y` that has seen nothing yet: `answer()` is MaxInt.
  constexpr Stream(Integer x, Integer y) noexcept : x_(x), y_(y) {}

  // Takes in `piece`, the next piece of the sequence, which is read only during the call.
  template <ElementSequence R>
  void append(const R& piece) noexcept {
    internal::CSearchesOf<R>::kAppend(&summary_, internal::CData(piece), std::ranges::size(piece),
                                      x_, y_);
  }
  void append(Sequence piece) noexcept {
    ::mindist_append(&summary_, piece.data(), piece.size(), x_, y_);
  }
  // A braced list of Integers, as in `append({3, 5, 6})`, is the piece; any other piece, such as a
  // `std::list<int>`, does not compile, with the searches' one message.
  void append(std::initializer_list<Integer> piece) noexcept { append(Sequence(piece)); }
  template <internal::NotASequence R>
  void append(const R& /*piece*/) noexcept {
    internal::RejectSequence<R>();
  }

  // minDistOnePass over every piece taken in so far, joined in order; MaxInt before the first.
  [[nodiscard]] constexpr Integer answer() const noexcept { return summary_.min_dist; }

  // The summary of every piece taken in so far, joined in order, as a value.
  [[nodiscard]] constexpr Summary summary() const noexcept { return internal::FromC(summary_); }

 private:
  Integer x_;
  Integer y_;
  ::mindist_summary summary_ = MINDIST_EMPTY_SUMMARY;
};

}  // namespace mindist

#endif  // C++20
#endif  // MINDIST_SEARCH_HPP_
