// The scan with AVX2: four positions to a 256-bit vector. Only the functions marked
// target("avx2") below are compiled for AVX2, and they are called only on CPUs that have it; the
// file itself is built for baseline x86-64, like the rest of the library. So any inline function
// or template this file emits a copy of (from the standard headers, say) is baseline code, and
// whichever copy the linker keeps runs on any CPU. Apart from ScanAvx2 and OnePassAvx2, everything
// compiled for AVX2 here has internal linkage.
#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#include "kernels.hpp"
#include "one_pass_block.hpp"
#include "scan_batch.hpp"

// Disabled in this file, each for a reason:
//  pointer arithmetic: addresses of the sequence's elements are computed from its start, and every
//    one is checked against the scanned range before it is read;
//  reinterpret_cast: the vector loads take __m256i pointers, and alignment needs the address as an
//    integer;
//  constant array indexes: the vectors of a group are indexed by loops bounded by its size;
//  cognitive complexity: a vector scan's head, body and tail read best side by side.
// NOLINTBEGIN(cppcoreguidelines-pro-bounds-pointer-arithmetic,cppcoreguidelines-pro-type-reinterpret-cast)
// NOLINTBEGIN(cppcoreguidelines-pro-bounds-constant-array-index,readability-function-cognitive-complexity)

namespace mindist::internal {
namespace avx2 {
namespace {

constexpr Integer kLanes = 4;         // positions in one vector
constexpr Integer kGroupVectors = 8;  // vectors compared before one test for a match
constexpr Integer kGroup = kLanes * kGroupVectors;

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
  using avx2::NextMatch;
  using scan_batch::Batch;
  const Integer* const data = arr.data();
  const auto n = static_cast<Integer>(arr.size());
  Integer min_dist = MaxInt;
  // The last position has no later one, so earlier positions stop before it.
  Integer next = NextMatch(data, 0, n - 1, x, y);
  while (next < n - 1) {
    Batch batch;
    for (; !batch.Full() && next < n - 1; next = NextMatch(data, next + 1, n - 1, x, y)) {
      batch.Add(next, data[next] == x);
    }
    // With a single partner value, both fields hold its first position.
    const Firsts first = batch.NeedsX() && batch.NeedsY() && x != y
                             ? FirstOf<true>(data, batch.Beyond(), n, x, y)
                             : FirstOf<false>(data, batch.Beyond(), n, batch.NeedsX() ? x : y, 0);
    min_dist = scan_batch::Nearest(min_dist, batch, first.a, first.b, n, x, y);
  }
  return min_dist;
}

// The one-pass scan's own pieces.
namespace avx2 {
namespace {

// The pass's masks, state and steps, shared with the AVX-512 pass.
using one_pass::Mask;
using one_pass::Masks;
using one_pass::Pass;
using one_pass::Step;
using one_pass::Take;

// One 32-bit lane for each of the eight positions in the compare results `a` and `b` (all ones or
// all zeros in each 64-bit lane): the low halves of a's lanes and b's, in the order a0 a1 b0 b1 in
// the low 128 bits and a2 a3 b2 b3 in the high ones.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i LowHalves(__m256i a,
                                                                     __m256i b) noexcept {
  return _mm256_castps_si256(
      _mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), 0b10'00'10'00));
}

// The mask of 32 positions from four LowHalves of theirs, in order. Packing twice leaves one byte
// for each position, but the packs work within each 128-bit half: in the low half of the result
// stand positions 0, 1, 4, 5, 8, 9, ..., in the high half 2, 3, 6, 7, ... One permutation of
// 32-bit pieces and one of bytes within each half put them in order, and the top bit of each byte
// gives the mask.
[[gnu::target("avx2"), gnu::always_inline]] inline Mask Gather(__m256i h0, __m256i h1, __m256i h2,
                                                               __m256i h3) noexcept {
  const __m256i bytes = _mm256_packs_epi16(_mm256_packs_epi32(h0, h1), _mm256_packs_epi32(h2, h3));
  const __m256i pieces =
      _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
  const __m256i ordered = _mm256_shuffle_epi8(
      pieces, _mm256_setr_epi8(0, 1, 4, 5, 2, 3, 6, 7, 8, 9, 12, 13, 10, 11, 14, 15, 0, 1, 4, 5, 2,
                               3, 6, 7, 8, 9, 12, 13, 10, 11, 14, 15));
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(ordered));
}

// The masks of the 32 positions from `at`. Each vector is loaded once and compared with both.
[[gnu::target("avx2"), gnu::always_inline]] inline Masks Masks32(const Integer* at, __m256i all_x,
                                                                 __m256i all_y) noexcept {
  __m256i hx[4];
  __m256i hy[4];
  for (Integer pair = 0; pair < 4; ++pair) {
    const __m256i a = Load(at + 2 * pair * kLanes);
    const __m256i b = Load(at + (2 * pair + 1) * kLanes);
    hx[pair] = LowHalves(_mm256_cmpeq_epi64(a, all_x), _mm256_cmpeq_epi64(b, all_x));
    hy[pair] = LowHalves(_mm256_cmpeq_epi64(a, all_y), _mm256_cmpeq_epi64(b, all_y));
  }
  return {Gather(hx[0], hx[1], hx[2], hx[3]), Gather(hy[0], hy[1], hy[2], hy[3])};
}

}  // namespace
}  // namespace avx2

// The positions are taken 64 at a time: sixteen vector loads, each compared with x and y, give a
// 64-bit mask of where each stands, and the block is resolved from the masks; a block without a
// match changes nothing. The blocks start at a 32-byte boundary. The few positions before it are
// taken one by one, as in the portable pass; after the last whole block come one block of 32 if
// there is room, then again single positions, so nothing outside the sequence is read.
[[gnu::target("avx2")]] Integer OnePassAvx2(Sequence arr, Integer x, Integer y) noexcept {
  using avx2::Masks;
  using avx2::Masks32;
  constexpr Integer kHalf = 32;
  const Integer* const data = arr.data();
  const auto n = static_cast<Integer>(arr.size());
  avx2::Pass pass;
  const auto address = reinterpret_cast<std::uintptr_t>(data);
  const Integer head =
      std::min(n, static_cast<Integer>((32 - address % 32) % 32 / sizeof(Integer)));
  Integer pos = 0;
  for (; pos < head; ++pos) avx2::Step(pass, static_cast<std::uint64_t>(pos), data[pos], x, y);
  const __m256i all_x = _mm256_set1_epi64x(x);
  const __m256i all_y = _mm256_set1_epi64x(y);
  for (; pos + 2 * kHalf <= n; pos += 2 * kHalf) {
    const Masks low = Masks32(data + pos, all_x, all_y);
    const Masks high = Masks32(data + pos + kHalf, all_x, all_y);
    avx2::Take(pass, static_cast<std::uint64_t>(pos), low.x | high.x << kHalf,
               low.y | high.y << kHalf);
  }
  if (pos + kHalf <= n) {
    const Masks masks = Masks32(data + pos, all_x, all_y);
    avx2::Take(pass, static_cast<std::uint64_t>(pos), masks.x, masks.y);
    pos += kHalf;
  }
  for (; pos < n; ++pos) avx2::Step(pass, static_cast<std::uint64_t>(pos), data[pos], x, y);
  return static_cast<Integer>(pass.min_dist);
}

}  // namespace mindist::internal

// NOLINTEND(cppcoreguidelines-pro-bounds-constant-array-index,readability-function-cognitive-complexity)
// NOLINTEND(cppcoreguidelines-pro-bounds-pointer-arithmetic,cppcoreguidelines-pro-type-reinterpret-cast)
