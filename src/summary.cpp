// The summaries of pieces, for the stream and the parallel search: the compiled interface's
// mindist_summarize, mindist_summarize_after and mindist_combine, made with the piece scan of the
// kernel that KernelFor picks (kernels.hpp).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <mindist/search.hpp>
#include <span>
#include <utility>

#include "generic/one_pass_block.hpp"
#include "kernels.hpp"

namespace mindist {
namespace internal {

namespace {

// The summary of the piece `before` summarises followed by the piece `arr` of `T`, for `x` and
// `y`: combine(before, the summary of `arr`). The chosen kernel's piece scan of T's width makes the
// pass over `arr`, from its one-pass shortest count on, as minDistOnePass chooses its scan; the
// pass goes on from where `before` last saw x and y and from its smallest distance, so that once
// that is 1 a block costs no more than its masks. Past MaxInt every field is MaxInt.
template <class T>
::mindist_summary SummarizeAfter(const ::mindist_summary& before, const T* arr, std::size_t length,
                                 Integer x, Integer y) noexcept {
  using one_pass::Pass;
  using one_pass::PiecePass;
  const bool holds_x = std::in_range<T>(x);
  const bool holds_y = std::in_range<T>(y);
  if (length == 0) return before;
  const auto size = static_cast<std::uint64_t>(length);
  auto clamp = [](std::uint64_t value) {
    return static_cast<Integer>(std::min<std::uint64_t>(value, MaxInt));
  };
  const Integer count = clamp(size);
  const PieceScanOf<ScanElement<T>> scan = KernelFor<T>(count, true).template scans<T>().piece;
  const auto elements = AsScanElements(arr, length);
  // From `last`, a pass's last position of a value (before the piece when a piece before had it),
  // to the piece's end; MaxInt when the value was not seen.
  auto to_end = [&](std::uint64_t last) {
    return last == Pass::kNotSeen ? MaxInt : clamp(size - last);
  };
  const Summary left = FromC(before);
  Summary right;
  right.length = count;
  // A value T cannot hold is in no position, and then no pair ends in this piece; the other
  // value's positions still belong in the summary, for the pieces beside this one. The pass then
  // looks for that value alone, as both of its values, from nothing.
  if (!holds_x || !holds_y) {
    if (!holds_x && !holds_y) return ToC(combine(left, right));
    const Integer value = holds_x ? x : y;
    const PiecePass pass =
        scan(elements, AsScanElement<T>(value), AsScanElement<T>(value), PiecePass{});
    (holds_x ? right.first_x : right.first_y) = clamp(pass.first_x);
    (holds_x ? right.x_to_end : right.y_to_end) = to_end(pass.last_x);
    return ToC(combine(left, right));
  }
  // Where `before` last saw a value, as a position before this piece's start (an unsigned integer
  // below zero, from which every position of the piece is that much further), or not seen.
  auto last_before = [](Integer distance) {
    return distance == MaxInt ? Pass::kNotSeen
                              : std::uint64_t{0} - static_cast<std::uint64_t>(distance);
  };
  PiecePass start;
  start.last_x = last_before(left.x_to_end);
  start.last_y = last_before(left.y_to_end);
  start.min_dist = static_cast<std::uint64_t>(left.min_dist);
  const PiecePass pass = scan(elements, AsScanElement<T>(x), AsScanElement<T>(y), start);
  // What combine(left, the piece's own summary) gives, from the pass that went on from `left`. The
  // first positions the pass may have left unset are those it did not need: once the smallest
  // distance is 1, x and y have both been seen, in `before` or in the piece before that point.
  return {AddSaturated(left.length, right.length),
          std::min(left.first_x, AddSaturated(left.length, clamp(pass.first_x))),
          std::min(left.first_y, AddSaturated(left.length, clamp(pass.first_y))),
          to_end(pass.last_x),
          to_end(pass.last_y),
          clamp(pass.min_dist)};
}

}  // namespace

}  // namespace internal

// The compiled interface's summaries, declared in <mindist/search.h>.
namespace {
constexpr ::mindist_summary kEmptySummary = MINDIST_EMPTY_SUMMARY;
}  // namespace

// Visible, as in search.cpp: GCC does not carry MINDIST_API to a definition inside a namespace.
#if defined(__GNUC__) && !defined(_WIN32)
#pragma GCC visibility push(default)
#endif
extern "C" {
// One definition for each element type, from the C header's list of them.
// NOLINTBEGIN(cppcoreguidelines-macro-usage,bugprone-macro-parentheses)
#define MINDIST_SUMMARIES(suffix, type)                                                        \
  ::mindist_summary mindist_summarize##suffix(const type* arr, std::size_t length, Integer x,  \
                                              Integer y) noexcept {                            \
    return internal::SummarizeAfter<type>(kEmptySummary, arr, length, x, y);                   \
  }                                                                                            \
  ::mindist_summary mindist_summarize_after##suffix(::mindist_summary before, const type* arr, \
                                                    std::size_t length, Integer x,             \
                                                    Integer y) noexcept {                      \
    return internal::SummarizeAfter<type>(before, arr, length, x, y);                          \
  }
MINDIST_ELEMENT_TYPES(MINDIST_SUMMARIES)
#undef MINDIST_SUMMARIES
// NOLINTEND(cppcoreguidelines-macro-usage,bugprone-macro-parentheses)
::mindist_summary mindist_combine(::mindist_summary left, ::mindist_summary right) noexcept {
  return internal::ToC(combine(internal::FromC(left), internal::FromC(right)));
}
}  // extern "C"
#if defined(__GNUC__) && !defined(_WIN32)
#pragma GCC visibility pop
#endif

}  // namespace mindist
