// The summaries of pieces, for the stream and the parallel search: the compiled interface's
// mindist_summarize, mindist_summarize_after, mindist_append and mindist_combine, made with the
// piece scan of the kernel that KernelFor picks (kernels.hpp).
#include <algorithm>
#include <array>
#include <bit>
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

// The bytes of a cache line, as far as the prefetches of a short piece go.
constexpr std::size_t kLineBytes = 64;

// How far past a whole block a stream's piece asks for lines too (AskForLines): a page. Out of
// cache half of it was too little, and twice it did about as well.
constexpr std::uintptr_t kAheadBytes = 4096;

// The pass that goes on from `left`, the summary of the pieces before: where it last saw a value,
// as a position before the piece's start (an unsigned integer below zero, from which every
// position of the piece is that much further), or not seen, and its smallest distance.
[[nodiscard]] one_pass::PiecePass PassAfter(const Summary& left) noexcept {
  auto last_before = [](Integer distance) {
    return distance == MaxInt ? one_pass::Pass::kNotSeen
                              : std::uint64_t{0} - static_cast<std::uint64_t>(distance);
  };
  one_pass::PiecePass pass;
  pass.last_x = last_before(left.x_to_end);
  pass.last_y = last_before(left.y_to_end);
  pass.min_dist = static_cast<std::uint64_t>(left.min_dist);
  return pass;
}

// Sets `summary` to combine(left, the summary of the piece of `size` positions after it), from
// `pass`, which went on over the piece from PassAfter(left). The first positions the pass may
// have left unset are those it did not need: once the smallest distance is 1, x and y have both
// been seen, in `left` or in the piece before that point.
void Finish(::mindist_summary& summary, const Summary& left, std::uint64_t size,
            const one_pass::PiecePass& pass) noexcept {
  auto clamp = [](std::uint64_t value) {
    return static_cast<Integer>(std::min<std::uint64_t>(value, MaxInt));
  };
  // From `last`, the pass's last position of a value, to the piece's end; MaxInt when not seen.
  auto to_end = [&](std::uint64_t last) {
    return last == one_pass::Pass::kNotSeen ? MaxInt : clamp(size - last);
  };
  summary.length = AddSaturated(left.length, clamp(size));
  summary.first_x = std::min(left.first_x, AddSaturated(left.length, clamp(pass.first_x)));
  summary.first_y = std::min(left.first_y, AddSaturated(left.length, clamp(pass.first_y)));
  summary.x_to_end = to_end(pass.last_x);
  summary.y_to_end = to_end(pass.last_y);
  summary.min_dist = clamp(pass.min_dist);
}

// Makes `summary` the summary of the piece it summarises followed by the piece `arr` of `T`, for
// `x` and `y`: combine(summary, the summary of `arr`). The chosen kernel of T's width, from its
// one-pass shortest count on, as minDistOnePass chooses its scan, makes the pass over `arr` with
// its piece scan. The pass goes on from where `summary` last saw x and y and from its smallest
// distance, so that once that is 1 a block costs no more than its masks. Past MaxInt every field
// is MaxInt. Out of line: AppendInPlace below takes the short pieces of a stream itself.
template <class T>
[[gnu::noinline]] void Append(::mindist_summary& summary, const T* arr, std::size_t length,
                              Integer x, Integer y) noexcept {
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
  PiecePass pass = PassAfter(left);
  scans.piece(elements, AsScanElement<T>(x), AsScanElement<T>(y), &pass);
  Finish(summary, left, size, pass);
}

// Sets `summary` to combine(summary, the summary of a block of `count` positions whose masks of x
// and y are `masks`).
[[gnu::noinline]] void TakeMasks(::mindist_summary& summary, std::uint64_t count,
                                 one_pass::Masks masks) noexcept {
  const Summary left = FromC(summary);
  one_pass::PiecePass pass = PassAfter(left);
  one_pass::Take(pass, 0, masks.x, masks.y);
  Finish(summary, left, count, pass);
}

// Asks for the lines of a piece of 1 to kBlockPositions positions, all at once, before the piece
// scan's call and the stores to the summary: out of cache, builds whose code happened to lie
// otherwise took up to 1.5 times as long a piece without this, as if the piece's loads waited on
// those of the piece before. A whole block's, the most a stream's piece is here, with one
// prefetch a line.
//
// A whole block also asks for the lines of as many bytes kAheadBytes further on, where a stream's
// later pieces are when they lie one after the other in memory, as a sequence cut into pieces
// does: out of cache the memory's answer for a piece then comes before its loads, not after them.
// A stream of int64 blocks on unmatched values ran at 0.79 to 0.88 of one pass over the whole
// without this, and at 0.89 to 0.97 with it (with GCC and clang). A prefetch is only a hint: it
// reads nothing the program sees and faults on no address, so these lines may lie outside the
// piece, in memory the caller never gave or that is not there. Their address is made as an integer,
// since a pointer that far past the piece would not be a valid one.
template <class T>
[[gnu::always_inline]] inline void AskForLines(const T* arr, std::size_t length) noexcept {
  auto ask = [](std::uintptr_t address, std::size_t size) {
    for (std::size_t at = 0; at < size; at += kLineBytes) {
      __builtin_prefetch(std::bit_cast<const void*>(address + at));
    }
    __builtin_prefetch(std::bit_cast<const void*>(address + size - 1));
  };
  const auto address = std::bit_cast<std::uintptr_t>(arr);
  if (length == kBlockPositions) {
    constexpr std::size_t kBytes = kBlockPositions * sizeof(T);
    ask(address, kBytes);
    ask(address + kAheadBytes, kBytes);
  } else {
    ask(address, length * sizeof(T));
  }
}

// The summary's step over a block of `count` positions whose masks of x and y are `masks`, where
// the block holds at most one of the values or the smallest distance is already 1 (see
// AppendInPlace).
[[gnu::always_inline]] inline void TakeBlockWithoutPairs(::mindist_summary& summary, Integer count,
                                                         one_pass::Masks masks) noexcept {
  if (summary.min_dist > 1) {
    // The block's first position of a value, if it holds it, from the summary before.
    auto take_first = [&summary](Integer& first, Integer other_to_end, one_pass::Mask mask) {
      if (mask == 0) return;
      const auto at = static_cast<Integer>(std::countr_zero(mask));
      first = std::min(first, AddSaturated(summary.length, at));
      summary.min_dist = std::min(summary.min_dist, AddSaturated(other_to_end, at));
    };
    take_first(summary.first_x, summary.y_to_end, masks.x);
    take_first(summary.first_y, summary.x_to_end, masks.y);
  }
  // From a value's last position in the block, or from its last before, to the block's end.
  auto to_end = [count](Integer before, one_pass::Mask mask) {
    return mask == 0 ? AddSaturated(before, count)
                     : count - static_cast<Integer>(one_pass::Highest(mask));
  };
  summary.length = AddSaturated(summary.length, count);
  summary.x_to_end = to_end(summary.x_to_end, masks.x);
  summary.y_to_end = to_end(summary.y_to_end, masks.y);
}

// Append, with a piece of one block that T holds both values of, taken here from the piece scan's
// masks, without Append's frame: a stream of short pieces pays this once a piece. A block that
// holds at most one of the values has no pair within it, and one nearer than the smallest
// distance so far only from its first position of that value back to the other's last; once the
// smallest distance is 1, which no pair can beat, x and y have both been seen (so their first
// positions are set, or MaxInt with the length) and a block only moves their last positions. The
// other blocks, which hold both before that, go to TakeMasks.
template <class T>
[[gnu::always_inline]] inline void AppendInPlace(::mindist_summary& summary, const T* arr,
                                                 std::size_t length, Integer x,
                                                 Integer y) noexcept {
  if (length - 1 < kBlockPositions) [[likely]] {
    AskForLines(arr, length);
  }
  // KernelFor<T>(count, true) once the kernel is chosen; the first call, which chooses it, goes to
  // Append: with no call here but the piece scan's, only the summary and the count are kept
  // across it, in two saved registers.
  const Kernel* kernel = chosen_kernel.load(std::memory_order_relaxed);
  if (length - 1 < kBlockPositions && kernel != nullptr && std::in_range<T>(x) &&
      std::in_range<T>(y)) [[likely]] {
    const auto count = static_cast<Integer>(length);
    const Kernel& scanning =
        ReachedBy<T>(count < kFewestForVectors ? portable::kKernel : *kernel, count, true);
    const one_pass::Masks masks = scanning.scans<T>().piece(
        AsScanElements(arr, length), AsScanElement<T>(x), AsScanElement<T>(y), nullptr);
    if (summary.min_dist <= 1 || masks.x == 0 || masks.y == 0) [[likely]] {
      TakeBlockWithoutPairs(summary, count, masks);
      return;
    }
    TakeMasks(summary, length, masks);
    return;
  }
  Append<T>(summary, arr, length, x, y);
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
    internal::AppendInPlace<type>(summary, arr, length, x, y);                                 \
    return summary;                                                                            \
  }                                                                                            \
  ::mindist_summary mindist_summarize_after##suffix(::mindist_summary before, const type* arr, \
                                                    std::size_t length, Integer x,             \
                                                    Integer y) noexcept {                      \
    internal::AppendInPlace<type>(before, arr, length, x, y);                                  \
    return before;                                                                             \
  }                                                                                            \
  void mindist_append##suffix(::mindist_summary* summary, const type* arr, std::size_t length, \
                              Integer x, Integer y) noexcept {                                 \
    internal::AppendInPlace<type>(*summary, arr, length, x, y);                                \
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
