// The summaries of pieces, for the stream and the parallel search: the compiled interface's
// mindist_summarize, mindist_summarize_after, mindist_append and mindist_combine, made with the
// piece scan of the kernel that KernelFor picks (kernels.hpp).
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

// The piece scan `piece` over `arr` from `start`, out of line: the pass it takes and returns goes
// through memory, which the step for a short piece, without it, then leaves out of its own frame.
template <class E>
[[gnu::noinline]] one_pass::PiecePass LongPass(PieceScanOf<E> piece, std::span<const E> arr, E x,
                                               E y, one_pass::PiecePass start) noexcept {
  piece(arr, x, y, &start);
  return start;
}

// Makes `summary` the summary of the piece it summarises followed by the piece `arr` of `T`, for
// `x` and `y`: combine(summary, the summary of `arr`). The chosen kernel of T's width, from its
// one-pass shortest count on, as minDistOnePass chooses its scan, makes the pass over `arr`: a
// piece of up to kBlockPositions as its piece scan's masks, taken here, and a longer one with its
// piece scan's pass. The pass goes on from where `summary` last saw x and y and from its smallest
// distance, so that once that is 1 a block costs no more than its masks. The fields are written
// one by one where they lie: for a stream of short pieces, a summary copied whole into a return
// value and back costs more than the piece's own work. Past MaxInt every field is MaxInt.
template <class T>
void Append(::mindist_summary& summary, const T* arr, std::size_t length, Integer x,
            Integer y) noexcept {
  using one_pass::Pass;
  using one_pass::PiecePass;
  const bool holds_x = std::in_range<T>(x);
  const bool holds_y = std::in_range<T>(y);
  if (length == 0) return;
  const auto size = static_cast<std::uint64_t>(length);
  auto clamp = [](std::uint64_t value) {
    return static_cast<Integer>(std::min<std::uint64_t>(value, MaxInt));
  };
  const Integer count = clamp(size);
  const ScansOf<ScanElement<T>>& scans = KernelFor<T>(count, true).template scans<T>();
  const auto elements = AsScanElements(arr, length);
  // From `last`, a pass's last position of a value (before the piece when a piece before had it),
  // to the piece's end; MaxInt when the value was not seen.
  auto to_end = [&](std::uint64_t last) {
    return last == Pass::kNotSeen ? MaxInt : clamp(size - last);
  };
  const Summary left = FromC(summary);
  Summary right;
  right.length = count;
  // A value T cannot hold is in no position, and then no pair ends in this piece; the other
  // value's positions still belong in the summary, for the pieces beside this one. The pass then
  // looks for that value alone, as both of its values, from nothing.
  if (!holds_x || !holds_y) {
    if (!holds_x && !holds_y) {
      summary = ToC(combine(left, right));
      return;
    }
    const Integer value = holds_x ? x : y;
    PiecePass pass{};
    scans.piece(elements, AsScanElement<T>(value), AsScanElement<T>(value), &pass);
    (holds_x ? right.first_x : right.first_y) = clamp(pass.first_x);
    (holds_x ? right.x_to_end : right.y_to_end) = to_end(pass.last_x);
    summary = ToC(combine(left, right));
    return;
  }
  // Where `summary` last saw a value, as a position before this piece's start (an unsigned integer
  // below zero, from which every position of the piece is that much further), or not seen.
  auto last_before = [](Integer distance) {
    return distance == MaxInt ? Pass::kNotSeen
                              : std::uint64_t{0} - static_cast<std::uint64_t>(distance);
  };
  PiecePass start;
  start.last_x = last_before(left.x_to_end);
  start.last_y = last_before(left.y_to_end);
  start.min_dist = static_cast<std::uint64_t>(left.min_dist);
  // A piece of one block comes back as its masks, taken here, so that the pass, from the summary
  // to the summary, stays in registers.
  PiecePass pass = start;
  if (length <= kBlockPositions) [[likely]] {
    const one_pass::Masks masks =
        scans.piece(elements, AsScanElement<T>(x), AsScanElement<T>(y), nullptr);
    one_pass::Take(pass, 0, masks.x, masks.y);
  } else {
    pass = LongPass(scans.piece, elements, AsScanElement<T>(x), AsScanElement<T>(y), start);
  }
  // What combine(left, the piece's own summary) gives, from the pass that went on from `left`. The
  // first positions the pass may have left unset are those it did not need: once the smallest
  // distance is 1, x and y have both been seen, in `left` or in the piece before that point.
  summary.length = AddSaturated(left.length, right.length);
  summary.first_x = std::min(left.first_x, AddSaturated(left.length, clamp(pass.first_x)));
  summary.first_y = std::min(left.first_y, AddSaturated(left.length, clamp(pass.first_y)));
  summary.x_to_end = to_end(pass.last_x);
  summary.y_to_end = to_end(pass.last_y);
  summary.min_dist = clamp(pass.min_dist);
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
    ::mindist_summary summary = kEmptySummary;                                                 \
    internal::Append<type>(summary, arr, length, x, y);                                        \
    return summary;                                                                            \
  }                                                                                            \
  ::mindist_summary mindist_summarize_after##suffix(::mindist_summary before, const type* arr, \
                                                    std::size_t length, Integer x,             \
                                                    Integer y) noexcept {                      \
    internal::Append<type>(before, arr, length, x, y);                                         \
    return before;                                                                             \
  }                                                                                            \
  void mindist_append##suffix(::mindist_summary* summary, const type* arr, std::size_t length, \
                              Integer x, Integer y) noexcept {                                 \
    internal::Append<type>(*summary, arr, length, x, y);                                       \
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
