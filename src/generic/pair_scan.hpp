// The pair-by-pair scan of the vector kernels, written once for any instruction set's primitives
// (primitives.hpp says what they are and how a kernel file instantiates this).
//
// Positions holding x or y are taken a batch at a time, in order, as pieces: 64 bytes of positions
// (one vector or more) from one holding x or y, loaded once and compared with both values, kept as
// two lane masks. The positions between two pieces hold neither value, so each position's nearest
// partner is a later one of its own piece, of a later piece of the batch, or lies beyond the
// batch's last piece. One backward pass over every position beyond the last piece finds the first
// of them holding each partner value the batch needs (x, y or both); the pieces are then taken
// backwards, each resolved on its masks: the last x and the last y of a piece take the nearest
// partner seen after it, and the pairs inside it are measured by shifting one mask onto the other.
// So every later position is still compared with each batch position's partner, but one load serves
// the whole batch, and the work per batch is per vector rather than per position. A sequence short
// enough for its masks to fit in two 64-bit words, of any width, is compared with both values
// once and measured on those masks as one piece or two (ScanOnMasks).
#ifndef MINDIST_GENERIC_PAIR_SCAN_HPP_
#define MINDIST_GENERIC_PAIR_SCAN_HPP_

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <mindist/search.hpp>
#include <span>

#include "generic/piece_pairs.hpp"
#include "generic/primitives.hpp"

// Disabled here: positions are read by address from the sequence's start, each checked against the
// scanned range before it is read; a batch's positions are indexed below its count.
// NOLINTBEGIN(cppcoreguidelines-pro-bounds-pointer-arithmetic,cppcoreguidelines-pro-bounds-constant-array-index)

namespace mindist::internal::generic {

// The positions [start, start + kPieceLanes) of a sequence, or up to its end, as lane masks: bit k
// of `x` (of `y`) is set where position start + k holds x (y). With x equal to y both are the same.
struct Piece {
  Integer start;
  std::uint64_t x;
  std::uint64_t y;
};

// Up to kSize positions holding x or y, in increasing order, as the pieces that hold them (each
// piece at least one); a single piece may hold more. Positions between the pieces hold neither
// value. `pieces` is written below `count` before it is read, so it is left uninitialised:
// clearing it would add stores to every batch. Plain scalar code, compiled for the baseline
// wherever a copy of it is kept.
template <int kSize, Integer kLanes>
struct Batch {  // NOLINT(cppcoreguidelines-pro-type-member-init)
  static_assert(kSize > 0 && kSize <= 64);
  Piece pieces[static_cast<std::size_t>(kSize)];
  int count = 0;
  int positions = 0;
  std::uint64_t xs = 0;  // the union of the pieces' masks
  std::uint64_t ys = 0;

  [[nodiscard, gnu::always_inline]] static int Positions(const Piece& piece) noexcept {
    return std::popcount(piece.x | piece.y);
  }
  // Whether `piece` fits with the positions taken so far.
  [[nodiscard, gnu::always_inline]] bool Takes(const Piece& piece) const noexcept {
    return positions + Positions(piece) <= kSize;
  }
  [[gnu::always_inline]] void Add(const Piece& piece) noexcept {
    pieces[count] = piece;
    ++count;
    positions += Positions(piece);
    xs |= piece.x;
    ys |= piece.y;
  }
  // Whether some position's partner is x (it holds y), and whether some position's is y.
  [[nodiscard, gnu::always_inline]] bool NeedsX(bool same) const noexcept {
    return ys != 0 && !same;
  }
  [[nodiscard, gnu::always_inline]] bool NeedsY() const noexcept { return xs != 0; }
  // The first position after the last piece, `n` at most.
  [[nodiscard, gnu::always_inline]] Integer Beyond(Integer n) const noexcept {
    return std::min(pieces[count - 1].start + kLanes, n);
  }

  // The smaller of `min_dist` and the distance from each position to its nearest later partner,
  // where `first_x` and `first_y` are the first x and y beyond the batch, `n` where there is none;
  // with a single partner value needed, the other one is never asked for. The pieces are taken
  // backwards: the nearest partner after a piece of its last x is the first y seen after it, and
  // of its last y the first x; the pairs inside the piece are measured on its masks.
  [[nodiscard, gnu::always_inline]] Integer Nearest(Integer min_dist, Integer first_x,
                                                    Integer first_y, Integer n,
                                                    bool same) const noexcept {
    Integer next_x = first_x;
    Integer next_y = first_y;
    for (int t = count - 1; t >= 0; --t) {
      const Piece& piece = pieces[t];
      const Integer last_x = piece.start + 63 - std::countl_zero(piece.x);
      const Integer last_y = piece.start + 63 - std::countl_zero(piece.y);
      if (piece.x != 0 && next_y < n) min_dist = std::min(min_dist, next_y - last_x);
      if (piece.y != 0 && next_x < n) min_dist = std::min(min_dist, next_x - last_y);
      min_dist = NearestInPiece<kLanes>(piece.x, piece.y, same, min_dist);
      next_x = piece.x != 0 ? piece.start + std::countr_zero(piece.x) : next_x;
      next_y = piece.y != 0 ? piece.start + std::countr_zero(piece.y) : next_y;
    }
    return min_dist;
  }
};

// The positions a piece spans: 64 bytes of them, a vector's worth or more (two AVX2 vectors, four
// of 128 bits), so that the per-piece work is shared by as many positions on every kernel.
template <class P>
inline constexpr Integer kPieceLanes =
    std::max<Integer>(P::kLanes, 64 / static_cast<Integer>(sizeof(typename P::Element)));

// The lane masks of x and y of the vector from `at`, shifted to bit `shift` on, added to `piece`.
template <class P>
[[MINDIST_KERNEL_ATTRIBUTES]] inline void AddVector(Piece& piece, const typename P::Element* at,
                                                    Integer shift, typename P::Vector all_x,
                                                    typename P::Vector all_y) noexcept {
  const typename P::Vector values = P::Load(at);
  piece.x |= std::uint64_t{P::Lanes(P::Mark(values, all_x))} << shift;
  piece.y |= std::uint64_t{P::Lanes(P::Mark(values, all_y))} << shift;
}

// The piece from `start`, which holds x or y, up to kPieceLanes positions or the end `n`: whole
// vectors where there are enough positions, the rest with a partial load or one by one.
template <class P>
[[nodiscard, MINDIST_KERNEL_ATTRIBUTES]] inline Piece PieceAt(
    const typename P::Element* arr, Integer start, Integer n, typename P::Element x,
    typename P::Element y, typename P::Vector all_x, typename P::Vector all_y) noexcept {
  constexpr Integer kLanes = P::kLanes;
  Piece piece{start, 0, 0};
  if (n - start >= kPieceLanes<P>) {
#pragma GCC unroll 8
    for (Integer k = 0; k < kPieceLanes<P>; k += kLanes) {
      AddVector<P>(piece, arr + start + k, k, all_x, all_y);
    }
    return piece;
  }
  Integer k = 0;
  for (; k + kLanes <= n - start; k += kLanes)
    AddVector<P>(piece, arr + start + k, k, all_x, all_y);
  if constexpr (P::kPartialLoads) {
    piece.x |= std::uint64_t{P::PartialLanes(arr + start + k, n - start - k, all_x)} << k;
    piece.y |= std::uint64_t{P::PartialLanes(arr + start + k, n - start - k, all_y)} << k;
  } else {
    for (; k < n - start; ++k) {
      const typename P::Element value = Read(arr, start + k);
      piece.x |= (value == x ? std::uint64_t{1} : 0) << k;
      piece.y |= (value == y ? std::uint64_t{1} : 0) << k;
    }
  }
  return piece;
}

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

// The earlier positions a batch takes by default, on every kernel: 32, which
// bench/instructions.sh's floor of instructions per pair allows for (at least one instruction per
// vector of later positions and pass, four 64-bit positions to an AVX2 vector). Larger batches
// share each load among more earlier positions: with 64, the scan of 4096 alternating 64-bit values
// ran 1.7 times as fast on AVX-512 (bench/search_bench, on the AVX-512 x86-64 machine of
// doc/performance.md).
inline constexpr int kBatchPositions = 32;

// The most positions of a sequence the pair scan takes on its whole masks (ScanOnMasks): two 64-bit
// masks of each value.
inline constexpr Integer kWholeMaskPositions = 2 * kMaskPositions;

// The lane masks of x and y of the `count` positions from `at`, 0 to 64 of them: groups of
// kNearVectors whole vectors, each group's lanes taken only where one of its vectors holds x or y
// (so that a stretch holding neither costs about what looking for the next match there does), then
// single vectors, then the rest with a partial load or one by one. (The tail is PieceAt's, written
// again: made one function, the AVX-512 scan ran 1.2 to 1.3 times slower at 16 to 32 positions.)
template <class P>
[[nodiscard, MINDIST_KERNEL_ATTRIBUTES]] inline Piece MasksOf(const typename P::Element* at,
                                                              Integer count, typename P::Element x,
                                                              typename P::Element y,
                                                              typename P::Vector all_x,
                                                              typename P::Vector all_y) noexcept {
  constexpr Integer kLanes = P::kLanes;
  constexpr auto kGroupVectors = static_cast<std::size_t>(P::kNearVectors);
  constexpr Integer kGroup = kLanes * static_cast<Integer>(kGroupVectors);
  Piece piece{0, 0, 0};
  Integer k = 0;
  for (; k + kGroup <= count; k += kGroup) {
    typename P::Hit hits_x[kGroupVectors];
    typename P::Hit hits_y[kGroupVectors];
#pragma GCC unroll 16
    for (std::size_t v = 0; v < kGroupVectors; ++v) {
      const typename P::Vector values = P::Load(at + k + static_cast<Integer>(v) * kLanes);
      hits_x[v] = P::Mark(values, all_x);
      hits_y[v] = P::Mark(values, all_y);
    }
    if (!P::Any(P::Join(JoinAll<P, kGroupVectors>(&hits_x[0]),
                        JoinAll<P, kGroupVectors>(&hits_y[0])))) {
      continue;
    }
#pragma GCC unroll 16
    for (std::size_t v = 0; v < kGroupVectors; ++v) {
      const Integer shift = k + static_cast<Integer>(v) * kLanes;
      piece.x |= std::uint64_t{P::Lanes(hits_x[v])} << shift;
      piece.y |= std::uint64_t{P::Lanes(hits_y[v])} << shift;
    }
  }
  for (; k + kLanes <= count; k += kLanes) AddVector<P>(piece, at + k, k, all_x, all_y);
  if constexpr (P::kPartialLoads) {
    if (k < count) {
      piece.x |= std::uint64_t{P::PartialLanes(at + k, count - k, all_x)} << k;
      piece.y |= std::uint64_t{P::PartialLanes(at + k, count - k, all_y)} << k;
    }
  } else {
    for (; k < count; ++k) {
      const typename P::Element value = Read(at, k);
      piece.x |= (value == x ? std::uint64_t{1} : 0) << k;
      piece.y |= (value == y ? std::uint64_t{1} : 0) << k;
    }
  }
  return piece;
}

// The masks of x and y of a sequence of at most kWholeMaskPositions positions, in two halves of 64.
struct WholeMasks {
  Piece low;
  Piece high;
};

// minDist's scan of a sequence of at most kWholeMaskPositions positions on its whole masks, in
// which every position was compared with both values once. Its two halves are two pieces, each
// measured on its own masks; a pair across them runs from the last x (y) of the low half to the
// first y (x) of the high one. So every pair that can qualify is still compared, a mask of later
// positions at a time, with no work per vector or per batch: on random values the gathering of
// pieces, the backward pass and their branches took most of the scan's time at these counts. A
// template on the kernel's primitives P, which it does not use, only so that it is compiled where
// a kernel's scan instantiates it: as a plain function it changed GCC's register choices in every
// width's scan.
template <class P>
[[nodiscard, gnu::always_inline]] inline Integer ScanOnMasks(const WholeMasks& whole,
                                                             bool same) noexcept {
  const Piece& low = whole.low;
  const Piece& high = whole.high;
  Integer min_dist = MaxInt;
  if (low.x != 0 && high.y != 0) {
    min_dist = kMaskPositions + std::countr_zero(high.y) - (63 - std::countl_zero(low.x));
  }
  if (low.y != 0 && high.x != 0) {
    min_dist = std::min<Integer>(
        min_dist, kMaskPositions + std::countr_zero(high.x) - (63 - std::countl_zero(low.y)));
  }
  min_dist = NearestInPiece<kMaskPositions>(low.x, low.y, same, min_dist);
  return NearestInPiece<kMaskPositions>(high.x, high.y, same, min_dist);
}

// The whole masks of the `n` positions from `data`, at most kWholeMaskPositions of them: every
// position compared with both values once.
template <class P>
[[nodiscard, MINDIST_KERNEL_ATTRIBUTES]] inline WholeMasks WholeMasksOf(
    const typename P::Element* data, Integer n, typename P::Element x, typename P::Element y,
    typename P::Vector all_x, typename P::Vector all_y) noexcept {
  const Integer low_count = std::min(n, Integer{kMaskPositions});
  return {MasksOf<P>(data, low_count, x, y, all_x, all_y),
          MasksOf<P>(data + low_count, n - low_count, x, y, all_x, all_y)};
}

// minDist's scan of the whole of `arr` (a Scan, kernels.hpp), with batches of kBatch positions.
// A batch is gathered a vector at a time from each next position holding x or y: each piece's two
// lane masks compare all its positions with both values, so the later positions inside the batch
// are compared with every partner value there.
template <class P, int kBatch = kBatchPositions>
[[nodiscard, MINDIST_KERNEL_ATTRIBUTES]] inline Integer PairScan(
    std::span<const typename P::Element> arr, typename P::Element x,
    typename P::Element y) noexcept {
  [[maybe_unused]] const ReadableRange range(P::kName, arr);
  const typename P::Element* const data = arr.data();
  const auto n = static_cast<Integer>(arr.size());
  const bool same = x == y;
  const typename P::Vector all_x = P::Splat(x);
  const typename P::Vector all_y = P::Splat(y);
  // A short sequence is scanned on its whole masks: every later position is compared once for all
  // batches, and the pieces and partners need no further loads. Up to kMaskPositions it is a
  // single piece.
  if (n <= kMaskPositions) {
    const Piece piece = MasksOf<P>(data, n, x, y, all_x, all_y);
    return NearestInPiece<kMaskPositions>(piece.x, piece.y, same, MaxInt);
  }
  if (n <= kWholeMaskPositions) {
    return ScanOnMasks<P>(WholeMasksOf<P>(data, n, x, y, all_x, all_y), same);
  }
  Integer min_dist = MaxInt;
  // The last position has no later one, so earlier positions stop before it.
  Integer start = NextMatch<P>(data, 0, n - 1, x, y);
  Piece piece{};
  if (start < n - 1) piece = PieceAt<P>(data, start, n, x, y, all_x, all_y);
  while (start < n - 1) {
    Batch<kBatch, kPieceLanes<P>> batch;
    do {
      batch.Add(piece);
      start = NextMatch<P>(data, piece.start + kPieceLanes<P>, n - 1, x, y);
      if (start < n - 1) piece = PieceAt<P>(data, start, n, x, y, all_x, all_y);
    } while (start < n - 1 && batch.Takes(piece));
    // With a single partner value, both fields hold its first position.
    const Integer beyond = batch.Beyond(n);
    const Firsts first = beyond == n ? Firsts{n, n}
                         : batch.NeedsX(same) && batch.NeedsY()
                             ? FirstOf<P, true>(data, beyond, n, x, y)
                             : FirstOf<P, false>(data, beyond, n, batch.NeedsX(same) ? x : y, 0);
    min_dist = batch.Nearest(min_dist, first.a, first.b, n, same);
  }
  return min_dist;
}

}  // namespace mindist::internal::generic

// NOLINTEND(cppcoreguidelines-pro-bounds-pointer-arithmetic,cppcoreguidelines-pro-bounds-constant-array-index)

#endif  // MINDIST_GENERIC_PAIR_SCAN_HPP_
