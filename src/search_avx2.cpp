// The scan with AVX2: four positions to a 256-bit vector. Only the functions marked
// target("avx2") below are compiled for AVX2, and they are called only on CPUs that have it; the
// file itself is built for baseline x86-64, like the rest of the library. So any inline function
// or template this file emits a copy of (from the standard headers, say) is baseline code, and
// whichever copy the linker keeps runs on any CPU. Apart from ScanAvx2 and OnePassAvx2, everything
// compiled for AVX2 here has internal linkage.
#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

#include "kernels.hpp"

// Disabled in this file, each for a reason:
//  pointer arithmetic: addresses of the sequence's elements are computed from its start, and every
//    one is checked against the scanned range before it is read;
//  reinterpret_cast: the vector loads take __m256i pointers, and alignment needs the address as an
//    integer;
//  constant array indexes: positions in a batch are indexed below its count, at most kBatch;
//  cognitive complexity: a vector scan's head, body and tail read best side by side.
// NOLINTBEGIN(cppcoreguidelines-pro-bounds-pointer-arithmetic,cppcoreguidelines-pro-type-reinterpret-cast)
// NOLINTBEGIN(cppcoreguidelines-pro-bounds-constant-array-index,readability-function-cognitive-complexity)

namespace mindist::internal {
namespace avx2 {
namespace {

constexpr Integer kLanes = 4;         // positions in one vector
constexpr Integer kGroupVectors = 8;  // vectors compared before one test for a match
constexpr Integer kGroup = kLanes * kGroupVectors;
constexpr int kBatch = 8;  // earlier positions that share one pass

[[gnu::target("avx2")]] __m256i Load(const Integer* at) noexcept {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// Whether any lane of `lanes` is set.
[[gnu::target("avx2")]] bool Any(__m256i lanes) noexcept {
  return _mm256_testz_si256(lanes, lanes) == 0;
}

// The first positions in [lo, hi) holding `a` and `b`, each `hi` where there is none.
struct Firsts {
  Integer a;
  Integer b;
};

// Compares the one position `pos` with `a` and, if kBothValues, with `b`, and records it in
// `found` where it matches.
template <bool kBothValues>
[[gnu::target("avx2")]] void CompareOne(const Integer* arr, Integer pos, Integer a, Integer b,
                                        Firsts& found) noexcept {
  const Integer value = arr[pos];
  found.a = value == a ? pos : found.a;
  if constexpr (kBothValues) found.b = value == b ? pos : found.b;
}

// Compares every position in [lo, hi) with `a` and, if kBothValues, with `b`, and returns the
// first position holding each (without kBothValues, `b` is ignored and both fields hold `a`'s).
// Each vector load is compared with one or both values. The range is taken from its end
// backwards, and each piece that holds a match overwrites what was found before it, so the last
// one left is the first piece with a match; only that piece is then searched for the exact
// position. The vector body starts at a 32-byte boundary, which makes its loads markedly faster;
// the few positions before that boundary and after the last whole vector are compared one by one,
// so nothing outside the range is ever read.
template <bool kBothValues>
[[gnu::target("avx2")]] Firsts FirstOf(const Integer* arr, Integer lo, Integer hi, Integer a,
                                       Integer b) noexcept {
  Firsts found{hi, hi};

  // [lo, head) up to the first 32-byte boundary, [head, vectors) whole groups, [vectors, tail)
  // single vectors, [tail, hi) single positions.
  Integer head = lo;
  Integer tail = lo;
  Integer vectors = lo;
  if (hi - lo >= kGroup + kLanes) {
    const auto address = reinterpret_cast<std::uintptr_t>(arr + lo);
    head = lo + static_cast<Integer>((32 - address % 32) % 32 / sizeof(Integer));
    tail = head + (hi - head) / kLanes * kLanes;
    vectors = head + (tail - head) / kGroup * kGroup;
  }
  for (Integer pos = hi - 1; pos >= tail; --pos) CompareOne<kBothValues>(arr, pos, a, b, found);

  const __m256i all_a = _mm256_set1_epi64x(a);
  const __m256i all_b = _mm256_set1_epi64x(b);
  for (Integer pos = tail - kLanes; pos >= vectors; pos -= kLanes) {
    const __m256i values = Load(arr + pos);
    if (Any(_mm256_cmpeq_epi64(values, all_a))) found.a = pos;
    if constexpr (kBothValues) {
      if (Any(_mm256_cmpeq_epi64(values, all_b))) found.b = pos;
    }
  }
  for (Integer group = vectors - kGroup; group >= head; group -= kGroup) {
    __m256i any_a = _mm256_setzero_si256();
    __m256i any_b = _mm256_setzero_si256();
#pragma GCC unroll 8
    for (Integer v = 0; v < kGroupVectors; ++v) {
      const __m256i values = Load(arr + group + v * kLanes);
      any_a = _mm256_or_si256(any_a, _mm256_cmpeq_epi64(values, all_a));
      if constexpr (kBothValues) any_b = _mm256_or_si256(any_b, _mm256_cmpeq_epi64(values, all_b));
    }
    found.a = Any(any_a) ? group : found.a;
    if constexpr (kBothValues) found.b = Any(any_b) ? group : found.b;
  }
  for (Integer pos = head - 1; pos >= lo; --pos) CompareOne<kBothValues>(arr, pos, a, b, found);

  // Each found piece holds its match, so these stop inside it.
  while (found.a < hi && arr[found.a] != a) ++found.a;
  if constexpr (!kBothValues) return {found.a, found.a};
  while (found.b < hi && arr[found.b] != b) ++found.b;
  return found;
}

// Lanes of the vector at `at` that hold x or y.
[[gnu::target("avx2")]] __m256i Hits(const Integer* at, __m256i all_x, __m256i all_y) noexcept {
  const __m256i values = Load(at);
  return _mm256_or_si256(_mm256_cmpeq_epi64(values, all_x), _mm256_cmpeq_epi64(values, all_y));
}

// The first position in [lo, hi) holding `x` or `y`, or `hi` where there is none.
[[gnu::target("avx2")]] Integer NextMatch(const Integer* arr, Integer lo, Integer hi, Integer x,
                                          Integer y) noexcept {
  Integer pos = lo;
  for (; pos < hi && reinterpret_cast<std::uintptr_t>(arr + pos) % 32 != 0; ++pos) {
    if (arr[pos] == x || arr[pos] == y) return pos;
  }
  const __m256i all_x = _mm256_set1_epi64x(x);
  const __m256i all_y = _mm256_set1_epi64x(y);
  // Four vectors are tested for a match at once; the loop below finds which position it is.
  for (; pos + 4 * kLanes <= hi; pos += 4 * kLanes) {
    const __m256i any = _mm256_or_si256(
        _mm256_or_si256(Hits(arr + pos, all_x, all_y), Hits(arr + pos + kLanes, all_x, all_y)),
        _mm256_or_si256(Hits(arr + pos + 2 * kLanes, all_x, all_y),
                        Hits(arr + pos + 3 * kLanes, all_x, all_y)));
    if (Any(any)) break;
  }
  for (; pos < hi; ++pos) {
    if (arr[pos] == x || arr[pos] == y) return pos;
  }
  return hi;
}

}  // namespace
}  // namespace avx2

// Positions holding x or y are taken a few at a time, in order. The positions between two of them
// hold neither value, so each one's nearest partner is a later one of the same batch or lies
// beyond the batch's last position. One pass over the positions beyond the last finds the first
// of them holding each partner value the batch needs (x, y or both); the batch is then walked
// backwards, each position taking the nearest partner seen so far, which is the nearer of that
// first one and its later batch-mates. That is one load for the whole batch instead of one for
// each of its positions.
[[gnu::target("avx2")]] Integer ScanAvx2(Sequence arr, Integer x, Integer y) noexcept {
  using avx2::FirstOf;
  using avx2::Firsts;
  using avx2::kBatch;
  using avx2::NextMatch;
  const Integer* const data = arr.data();
  const auto n = static_cast<Integer>(arr.size());
  Integer min_dist = MaxInt;
  Integer batch[kBatch];
  // The last position has no later one, so earlier positions stop before it.
  Integer next = NextMatch(data, 0, n - 1, x, y);
  while (next < n - 1) {
    int count = 0;
    unsigned holds_x = 0;  // bit t: batch[t] holds x (else y)
    for (; count < kBatch && next < n - 1; ++count) {
      batch[count] = next;
      holds_x |= static_cast<unsigned>(data[next] == x) << count;
      next = NextMatch(data, next + 1, n - 1, x, y);
    }
    const unsigned all = (1U << count) - 1;
    const bool needs_y = holds_x != 0;
    const bool needs_x = holds_x != all;
    const Integer beyond = batch[count - 1] + 1;
    // With a single partner value, both fields hold its first position.
    const Firsts first = needs_x && needs_y && x != y
                             ? FirstOf<true>(data, beyond, n, x, y)
                             : FirstOf<false>(data, beyond, n, needs_x ? x : y, 0);
    // The nearest later x and y; a field that holds the other value's position is never asked for.
    Integer next_x = first.a;
    Integer next_y = first.b;
    for (int t = count - 1; t >= 0; --t) {
      const bool is_x = ((holds_x >> t) & 1U) != 0;
      const Integer nearest = is_x ? next_y : next_x;
      if (nearest < n) min_dist = std::min(min_dist, nearest - batch[t]);
      next_x = is_x ? batch[t] : next_x;
      next_y = is_x && x != y ? next_y : batch[t];
    }
  }
  return min_dist;
}

// The one-pass scan's own pieces.
namespace avx2 {
namespace {

constexpr Integer kBlock = 32;  // positions one mask covers: 8 vectors

// Where x and y stand in a block of up to kBlock positions: bit 2k is set when the block's k-th
// position holds x, bit 2k + 1 when it holds y.
using Mask = std::uint64_t;
constexpr Mask kEvenBits = 0x5555'5555'5555'5555;

// The lanes of the vector at `at` holding x in the low, and y in the high half of each lane.
[[gnu::target("avx2")]] __m256i XyLanes(const Integer* at, __m256i all_x, __m256i all_y) noexcept {
  const __m256i values = Load(at);
  return _mm256_blend_epi32(_mm256_cmpeq_epi64(values, all_x), _mm256_cmpeq_epi64(values, all_y),
                            0b1010'1010);
}

// The mask of the 16 positions from `at`, four vectors. Packing halves each lane twice, which
// leaves four bytes for each pair of positions, in the order vector 0's first pair, vector 1's
// first pair, ..., vector 0's second pair, ...; one permutation puts them in position order.
[[gnu::target("avx2"), gnu::always_inline]] inline Mask SixteenMask(const Integer* at,
                                                                    __m256i all_x,
                                                                    __m256i all_y) noexcept {
  const __m256i first =
      _mm256_packs_epi32(XyLanes(at, all_x, all_y), XyLanes(at + kLanes, all_x, all_y));
  const __m256i second = _mm256_packs_epi32(XyLanes(at + 2 * kLanes, all_x, all_y),
                                            XyLanes(at + 3 * kLanes, all_x, all_y));
  const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packs_epi16(first, second),
                                                    _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(bytes));
}

// The mask of the `count` (below kBlock) positions from `at`, one by one.
Mask FewMask(const Integer* at, Integer count, Integer x, Integer y) noexcept {
  Mask found = 0;
  for (Integer k = 0; k < count; ++k) {
    found |= static_cast<Mask>(at[k] == x) << (2 * k);
    found |= static_cast<Mask>(at[k] == y) << (2 * k + 1);
  }
  return found;
}

// What the pass remembers: where x and y were seen last, and the smallest distance so far. As in
// the portable pass, "not seen yet" is the smallest Integer and distances are unsigned, so that
// from there every position is more than MaxInt away.
struct Pass {
  static constexpr auto kNotSeen = static_cast<std::uint64_t>(std::numeric_limits<Integer>::min());
  std::uint64_t last_x = kNotSeen;
  std::uint64_t last_y = kNotSeen;
  std::uint64_t min_dist = MaxInt;
};

// Takes in the block that starts at position `base` and holds x and y where `found` says. A pair
// ends in the block either with its later position only, and then the nearest one is from the
// block's first x (or y) back to the last y (or x) before the block, or with both, at a distance
// d below kBlock where the x bits shifted by d positions meet the y bits, or the other way round;
// only distances below the smallest so far are tried. With x == y both sets of bits are the same
// and the same steps find the smallest gap between two of them.
[[gnu::target("avx2"), gnu::always_inline]] inline void Take(Pass& pass, std::uint64_t base,
                                                             Mask found) noexcept {
  if (found == 0) return;
  const Mask xs = found & kEvenBits;
  const Mask ys = found >> 1 & kEvenBits;
  // On random values whether a block holds x, or y, is often a coin toss, which a branch would
  // guess wrong; so each choice below is made with bit masks instead. `none_x` is all ones when
  // the block holds no x, and zero otherwise. The guard bits keep the counts defined for no bits.
  const std::uint64_t none_x = 0 - static_cast<std::uint64_t>(xs == 0);
  const std::uint64_t none_y = 0 - static_cast<std::uint64_t>(ys == 0);
  constexpr Mask kTopBit = Mask{1} << 63;
  const std::uint64_t first_x = base + static_cast<unsigned>(__builtin_ctzll(xs | kTopBit)) / 2;
  const std::uint64_t first_y = base + static_cast<unsigned>(__builtin_ctzll(ys | kTopBit)) / 2;
  // Without a y (an x) in the block, no pair ends at one: all ones is more than any distance.
  const std::uint64_t to_x = (first_y - pass.last_x) | none_y;
  const std::uint64_t to_y = (first_x - pass.last_y) | none_x;
  pass.min_dist = std::min(pass.min_dist, std::min(to_x, to_y));
  const auto below = static_cast<unsigned>(std::min<std::uint64_t>(pass.min_dist, kBlock));
  for (unsigned d = 1; d < below; ++d) {
    if ((((xs << 2 * d) & ys) | ((ys << 2 * d) & xs)) != 0) {
      pass.min_dist = d;
      break;
    }
  }
  const std::uint64_t last_x = base + static_cast<unsigned>(63 - __builtin_clzll(xs | 1)) / 2;
  const std::uint64_t last_y = base + static_cast<unsigned>(63 - __builtin_clzll(ys | 1)) / 2;
  pass.last_x = (last_x & ~none_x) | (pass.last_x & none_x);
  pass.last_y = (last_y & ~none_y) | (pass.last_y & none_y);
}

}  // namespace
}  // namespace avx2

// The positions are taken a block of kBlock at a time: eight vector loads, each compared with x
// and y, give a 64-bit mask of where they stand, and the block is resolved from the mask. A block
// without a match changes nothing and is passed over. The blocks start at a 32-byte boundary; the
// few positions before it and the ones after the last whole block are read one by one, as shorter
// blocks, so nothing outside the sequence is read.
[[gnu::target("avx2")]] Integer OnePassAvx2(Sequence arr, Integer x, Integer y) noexcept {
  using avx2::FewMask;
  using avx2::kBlock;
  using avx2::SixteenMask;
  const Integer* const data = arr.data();
  const auto n = static_cast<Integer>(arr.size());
  avx2::Pass pass;
  const auto address = reinterpret_cast<std::uintptr_t>(data);
  Integer pos = std::min(n, static_cast<Integer>((32 - address % 32) % 32 / sizeof(Integer)));
  if (pos > 0) avx2::Take(pass, 0, FewMask(data, pos, x, y));
  const __m256i all_x = _mm256_set1_epi64x(x);
  const __m256i all_y = _mm256_set1_epi64x(y);
  for (; pos + kBlock <= n; pos += kBlock) {
    const avx2::Mask found = SixteenMask(data + pos, all_x, all_y) |
                             SixteenMask(data + pos + kBlock / 2, all_x, all_y) << kBlock;
    avx2::Take(pass, static_cast<std::uint64_t>(pos), found);
  }
  if (pos < n)
    avx2::Take(pass, static_cast<std::uint64_t>(pos), FewMask(data + pos, n - pos, x, y));
  return static_cast<Integer>(pass.min_dist);
}

}  // namespace mindist::internal

// NOLINTEND(cppcoreguidelines-pro-bounds-constant-array-index,readability-function-cognitive-complexity)
// NOLINTEND(cppcoreguidelines-pro-bounds-pointer-arithmetic,cppcoreguidelines-pro-type-reinterpret-cast)
