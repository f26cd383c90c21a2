// The pair-by-pair scan of the vector kernels, written once for any instruction set's primitives
// (primitives.hpp says what they are and how a kernel file instantiates this).
//
// Positions holding x or y are taken a batch at a time, in order. The positions between two of them
// hold neither value, so each one's nearest partner is a later one of the same batch or lies beyond
// the batch's last position. One backward pass over every position beyond the last finds the first
// of them holding each partner value the batch needs (x, y or both); the batch is then walked
// backwards, each position taking the nearest partner seen so far, which is the nearer of that
// first one and its later batch-mates. So every later position is still compared with each batch
// position's partner, but one load serves the whole batch.
#ifndef MINDIST_GENERIC_PAIR_SCAN_HPP_
#define MINDIST_GENERIC_PAIR_SCAN_HPP_

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <mindist/search.hpp>
#include <span>

#include "generic/primitives.hpp"

// Disabled here: positions are read by address from the sequence's start, each checked against the
// scanned range before it is read; a batch's positions are indexed below its count.
// NOLINTBEGIN(cppcoreguidelines-pro-bounds-pointer-arithmetic,cppcoreguidelines-pro-bounds-constant-array-index)

namespace mindist::internal::generic {

// Up to kSize positions holding x or y, in increasing order. `pos` is written below `count` before
// it is read, so it is left uninitialised: clearing it would add kSize stores to every batch. Plain
// scalar code, compiled for the baseline wherever a copy of it is kept.
template <int kSize>
struct Batch {  // NOLINT(cppcoreguidelines-pro-type-member-init)
  static_assert(kSize > 0 && kSize < 64);
  Integer pos[static_cast<std::size_t>(kSize)];
  int count = 0;
  std::uint64_t holds_x = 0;  // bit t: pos[t] holds x (else y)

  [[nodiscard, gnu::always_inline]] bool Full() const noexcept { return count == kSize; }
  [[gnu::always_inline]] void Add(Integer at, bool is_x) noexcept {
    pos[count] = at;
    holds_x |= (is_x ? std::uint64_t{1} : 0) << count;
    ++count;
  }
  // Whether some position's partner is x (it holds y), and whether some position's is y.
  [[nodiscard, gnu::always_inline]] bool NeedsX() const noexcept {
    return holds_x != (std::uint64_t{1} << count) - 1;
  }
  [[nodiscard, gnu::always_inline]] bool NeedsY() const noexcept { return holds_x != 0; }
  // The first position after the batch's last.
  [[nodiscard, gnu::always_inline]] Integer Beyond() const noexcept { return pos[count - 1] + 1; }

  // The smaller of `min_dist` and the distance from each position to its nearest later partner,
  // where `first_x` and `first_y` are the first x and y beyond the batch, `n` where there is none;
  // with a single partner value needed, the other one is never asked for.
  [[nodiscard, gnu::always_inline]] Integer Nearest(Integer min_dist, Integer first_x,
                                                    Integer first_y, Integer n, Integer x,
                                                    Integer y) const noexcept {
    Integer next_x = first_x;
    Integer next_y = first_y;
    for (int t = count - 1; t >= 0; --t) {
      const bool is_x = ((holds_x >> t) & 1U) != 0;
      const Integer nearest = is_x ? next_y : next_x;
      if (nearest < n) min_dist = std::min(min_dist, nearest - pos[t]);
      next_x = is_x ? pos[t] : next_x;
      next_y = is_x && x != y ? next_y : pos[t];
    }
    return min_dist;
  }
};

// The first positions in [lo, hi) holding `a` and `b`, each `hi` where there is none.
struct Firsts {
  Integer a;
  Integer b;
};

// What a backward pass has found of one value: the lowest piece with a match so far. `pos` is the
// match itself or, with `in_vectors`, the start of whole vectors the first of which to hold the
// value holds the match.
struct Found {
  Integer pos;
  bool in_vectors;
};

// Records the lowest of the positions [from, to) holding `value`, fewer than a vector's worth, in
// `found` if any does. Without a branch: on random values whether a piece holds the value is a
// coin toss.
template <class P>
[[MINDIST_KERNEL_ATTRIBUTES]] inline void TakeFew(Found& found, const typename P::Element* arr,
                                                  Integer from, Integer to,
                                                  typename P::Element value,
                                                  typename P::Vector all) noexcept {
  if constexpr (P::kPartialLoads) {
    const auto lanes = P::PartialLanes(arr + from, to - from, all);
    // The lowest lane of no lanes is defined, and not taken.
    const Found piece{from + std::countr_zero(lanes), false};
    found = lanes != 0 ? piece : found;
  } else {
    for (Integer pos = to - 1; pos >= from; --pos) {
      found = Read(arr, pos) == value ? Found{pos, false} : found;
    }
  }
}

// The exact position of what a backward pass found of the value `all` holds.
template <class P>
[[nodiscard, MINDIST_KERNEL_ATTRIBUTES]] inline Integer Exact(const typename P::Element* arr,
                                                              Found found,
                                                              typename P::Vector all) noexcept {
  if (!found.in_vectors) return found.pos;
  for (Integer pos = found.pos;; pos += P::kLanes) {
    const auto lanes = P::Lanes(P::Mark(P::Load(arr + pos), all));
    if (lanes != 0) return pos + std::countr_zero(lanes);
  }
}

// Compares every position in [lo, hi) with `a` and, if kBothValues, with `b`, and returns the
// first position holding each (without kBothValues, `b` is ignored and both fields hold `a`'s).
// Each vector load is compared with one or both values. The range is taken from its end
// backwards, and each piece that holds a match overwrites what was found before it, so the last
// one left is the first piece with a match; only that piece is then searched for the exact
// position. Whole vectors start at a multiple of a vector's size; the positions before the first
// and after the last are read with partial loads or one by one, so nothing outside the range is.
template <class P, bool kBothValues>
[[nodiscard, MINDIST_KERNEL_ATTRIBUTES]] inline Firsts FirstOf(const typename P::Element* arr,
                                                               Integer lo, Integer hi,
                                                               typename P::Element a,
                                                               typename P::Element b) noexcept {
  constexpr Integer kLanes = P::kLanes;
  constexpr Integer kGroup = kLanes * static_cast<Integer>(P::kGroupVectors);
  const typename P::Vector all_a = P::Splat(a);
  const typename P::Vector all_b = P::Splat(b);
  Found found_a{hi, false};
  Found found_b{hi, false};

  // [lo, head) up to the first whole vector, [head, vectors) whole groups, [vectors, tail) single
  // vectors, [tail, hi) the positions after the last whole vector.
  const Integer head = std::min(hi, lo + ToBoundary<P>(arr + lo));
  const Integer tail = head + (hi - head) / kLanes * kLanes;
  const Integer vectors = head + (tail - head) / kGroup * kGroup;

  TakeFew<P>(found_a, arr, tail, hi, a, all_a);
  if constexpr (kBothValues) TakeFew<P>(found_b, arr, tail, hi, b, all_b);
  for (Integer pos = tail - kLanes; pos >= vectors; pos -= kLanes) {
    const typename P::Vector values = P::Load(arr + pos);
    found_a = P::Any(P::Mark(values, all_a)) ? Found{pos, true} : found_a;
    if constexpr (kBothValues) {
      found_b = P::Any(P::Mark(values, all_b)) ? Found{pos, true} : found_b;
    }
  }
  for (Integer group = vectors - kGroup; group >= head; group -= kGroup) {
    typename P::Hit hits_a[P::kGroupVectors];
    typename P::Hit hits_b[P::kGroupVectors];
#pragma GCC unroll 16
    for (std::size_t v = 0; v < P::kGroupVectors; ++v) {
      const typename P::Vector values = P::Load(arr + group + static_cast<Integer>(v) * kLanes);
      hits_a[v] = P::Mark(values, all_a);
      if constexpr (kBothValues) hits_b[v] = P::Mark(values, all_b);
    }
    found_a = P::Any(JoinAll<P, P::kGroupVectors>(&hits_a[0])) ? Found{group, true} : found_a;
    if constexpr (kBothValues) {
      found_b = P::Any(JoinAll<P, P::kGroupVectors>(&hits_b[0])) ? Found{group, true} : found_b;
    }
  }
  TakeFew<P>(found_a, arr, lo, head, a, all_a);
  if constexpr (kBothValues) TakeFew<P>(found_b, arr, lo, head, b, all_b);

  const Integer first_a = Exact<P>(arr, found_a, all_a);
  if constexpr (!kBothValues) return {first_a, first_a};
  return {first_a, Exact<P>(arr, found_b, all_b)};
}

// The first position in [lo, hi) holding `x` or `y`, or `hi` where there is none. Since the next
// match is often near, `lo` itself is tried first, then the positions up to the first whole vector
// (a vector's worth with partial loads); whole vectors then follow, kNearVectors tested at once.
// Its head, body and tail read best side by side, so the cognitive-complexity check is off for it.
template <class P>  // NOLINTNEXTLINE(readability-function-cognitive-complexity)
[[nodiscard, MINDIST_KERNEL_ATTRIBUTES]] inline Integer NextMatch(const typename P::Element* arr,
                                                                  Integer lo, Integer hi,
                                                                  typename P::Element x,
                                                                  typename P::Element y) noexcept {
  constexpr Integer kLanes = P::kLanes;
  constexpr Integer kNear = kLanes * static_cast<Integer>(P::kNearVectors);
  if (lo >= hi) return hi;
  const typename P::Element first = Read(arr, lo);
  if (first == x || first == y) return lo;
  const typename P::Vector all_x = P::Splat(x);
  const typename P::Vector all_y = P::Splat(y);
  Integer pos = lo + 1;
  if constexpr (P::kPartialLoads) {
    const Integer count = std::min(hi - pos, kLanes);
    const auto near =
        P::PartialLanes(arr + pos, count, all_x) | P::PartialLanes(arr + pos, count, all_y);
    if (near != 0) return pos + std::countr_zero(near);
    if (count < kLanes) return hi;  // [lo, hi) is done
    // [lo, pos + kLanes) is done, and the first whole vector from `pos` starts inside it.
    pos += ToBoundary<P>(arr + pos);
  } else {
    for (; pos < hi && ToBoundary<P>(arr + pos) != 0; ++pos) {
      const typename P::Element value = Read(arr, pos);
      if (value == x || value == y) return pos;
    }
  }
  while (pos + kNear <= hi && !VectorsHold<P, P::kNearVectors, true>(arr + pos, all_x, all_y)) {
    pos += kNear;
  }
  for (; pos + kLanes <= hi; pos += kLanes) {
    const typename P::Vector values = P::Load(arr + pos);
    const auto lanes = P::Lanes(P::Join(P::Mark(values, all_x), P::Mark(values, all_y)));
    if (lanes != 0) return pos + std::countr_zero(lanes);
  }
  if constexpr (P::kPartialLoads) {
    const auto lanes =
        P::PartialLanes(arr + pos, hi - pos, all_x) | P::PartialLanes(arr + pos, hi - pos, all_y);
    if (lanes != 0) return pos + std::countr_zero(lanes);
  } else {
    for (; pos < hi; ++pos) {
      const typename P::Element value = Read(arr, pos);
      if (value == x || value == y) return pos;
    }
  }
  return hi;
}

// The earlier positions a batch takes by default. With AVX2 and AVX-512, batches of 32 ran about 4
// times as fast as batches of 8 at 16384 alternating 64-bit values (bench/search_bench, on the
// AVX-512 x86-64 machine of doc/performance.md); other kernels use the same size.
inline constexpr int kBatchPositions = 32;

// minDist's scan of the whole of `arr` (a Scan, kernels.hpp), with batches of kBatch positions.
template <class P, int kBatch = kBatchPositions>
[[nodiscard, MINDIST_KERNEL_ATTRIBUTES]] inline Integer PairScan(
    std::span<const typename P::Element> arr, typename P::Element x,
    typename P::Element y) noexcept {
  [[maybe_unused]] const ReadableRange range(P::kName, arr);
  const typename P::Element* const data = arr.data();
  const auto n = static_cast<Integer>(arr.size());
  Integer min_dist = MaxInt;
  // The last position has no later one, so earlier positions stop before it.
  Integer next = NextMatch<P>(data, 0, n - 1, x, y);
  while (next < n - 1) {
    Batch<kBatch> batch;
    for (; !batch.Full() && next < n - 1; next = NextMatch<P>(data, next + 1, n - 1, x, y)) {
      batch.Add(next, Read(data, next) == x);
    }
    // With a single partner value, both fields hold its first position.
    const Firsts first =
        batch.NeedsX() && batch.NeedsY() && x != y
            ? FirstOf<P, true>(data, batch.Beyond(), n, x, y)
            : FirstOf<P, false>(data, batch.Beyond(), n, batch.NeedsX() ? x : y, 0);
    min_dist = batch.Nearest(min_dist, first.a, first.b, n, x, y);
  }
  return min_dist;
}

}  // namespace mindist::internal::generic

// NOLINTEND(cppcoreguidelines-pro-bounds-pointer-arithmetic,cppcoreguidelines-pro-bounds-constant-array-index)

#endif  // MINDIST_GENERIC_PAIR_SCAN_HPP_
