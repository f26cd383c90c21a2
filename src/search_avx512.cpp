// The scans with AVX-512: eight positions to a 512-bit vector, compared straight into mask
// registers. Only the functions marked with a target attribute below are compiled for AVX-512 (the
// foundation, AVX-512F, and for 64-bit masks of bytes AVX-512BW), and they are called only where
// the CPU has both and the operating system saves the mask and 512-bit registers; the file itself
// is built for baseline x86-64, like the rest of the library. So any inline function or template
// this file emits a copy of (from the standard headers, say) is baseline code, and whichever copy
// the linker keeps runs on any CPU. Apart from ScanAvx512 and OnePassAvx512, everything compiled
// for AVX-512 here has internal linkage.
//
// Pieces shorter than a vector are read with masked loads, whose mask covers only positions inside
// the range: the lanes left out are not read at all, so nothing outside the range is touched.
#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "kernels.hpp"
#include "one_pass_block.hpp"
#include "scan_batch.hpp"

// Disabled in this file, each for a reason:
//  pointer arithmetic: addresses of the sequence's elements are computed from its start, and every
//    one is checked against the scanned range before it is read;
//  reinterpret_cast: alignment needs the address as an integer;
//  constant array indexes: the vectors of a group are indexed by loops bounded by its size;
//  cognitive complexity: a vector scan's head, body and tail read best side by side.
// NOLINTBEGIN(cppcoreguidelines-pro-bounds-pointer-arithmetic,cppcoreguidelines-pro-type-reinterpret-cast)
// NOLINTBEGIN(cppcoreguidelines-pro-bounds-constant-array-index,readability-function-cognitive-complexity)

namespace mindist::internal {
namespace avx512 {
namespace {

constexpr Integer kLanes = 8;         // positions in one vector
constexpr Integer kGroupVectors = 8;  // vectors compared before one test for a match
constexpr Integer kGroup = kLanes * kGroupVectors;

// The lanes below `count` (0 to kLanes).
[[nodiscard]] __mmask8 FirstLanes(Integer count) noexcept {
  return static_cast<__mmask8>((1U << count) - 1U);
}

// The lowest lane set in `lanes`; 32 for none.
[[nodiscard]] Integer Lowest(__mmask8 lanes) noexcept {
  return std::countr_zero(static_cast<unsigned>(lanes));
}

// Positions from `pos` up to the next 64-byte boundary: 0 at a boundary, else 1 to kLanes - 1.
[[nodiscard]] Integer ToBoundary(const Integer* arr, Integer pos) noexcept {
  const auto element = reinterpret_cast<std::uintptr_t>(arr + pos) / sizeof(Integer);
  return static_cast<Integer>((kLanes - element % kLanes) % kLanes);
}

[[gnu::target("avx512f")]] __m512i Load(const Integer* at) noexcept {
  return _mm512_loadu_si512(at);
}

// The lanes of the vector at `at` that hold `value`.
[[gnu::target("avx512f")]] __mmask8 Equal(const Integer* at, __m512i value) noexcept {
  return _mm512_cmpeq_epi64_mask(Load(at), value);
}

// The same for the first `count` lanes only (0 to kLanes); memory behind the others is not read.
[[gnu::target("avx512f")]] __mmask8 EqualFirst(const Integer* at, Integer count,
                                               __m512i value) noexcept {
  const __mmask8 lanes = FirstLanes(count);
  return _mm512_mask_cmpeq_epi64_mask(lanes, _mm512_maskz_loadu_epi64(lanes, at), value);
}

// The smaller of `a` and `b` in each lane, unsigned. (The unmasked intrinsic's undefined
// pass-through makes GCC 12 warn of an uninitialised value.)
[[gnu::target("avx512f")]] __m512i Least(__m512i a, __m512i b) noexcept {
  return _mm512_maskz_min_epu64(static_cast<__mmask8>(0xFF), a, b);
}

// Whether some lane of `lanes` is zero.
[[gnu::target("avx512f")]] bool AnyZero(__m512i lanes) noexcept {
  return _mm512_testn_epi64_mask(lanes, lanes) != 0;
}

// The smallest of eight vectors in each lane: zero in a lane where one of them is. Taken as a tree,
// so that the steps do not wait on each other.
[[gnu::target("avx512f")]] __m512i LeastOfEight(const __m512i (&lanes)[8]) noexcept {
  return Least(Least(Least(lanes[0], lanes[1]), Least(lanes[2], lanes[3])),
               Least(Least(lanes[4], lanes[5]), Least(lanes[6], lanes[7])));
}

// The first positions in [lo, hi) holding `a` and `b`, each `hi` where there is none.
struct Firsts {
  Integer a;
  Integer b;
};

// What a backward pass has found of one value: the lowest piece with a match so far. `pos` is the
// match itself, or with `in_group` the start of the whole group that holds it.
struct Found {
  Integer pos;
  bool in_group;
};

// Records the piece starting at `start` whose lanes `lanes` hold the value, if any does.
// Without a branch: on random values whether a piece holds the value is a coin toss.
void TakePiece(Found& found, Integer start, __mmask8 lanes) noexcept {
  const Found piece{start + Lowest(lanes), false};  // Lowest of no lanes is defined, and not taken
  found = lanes != 0 ? piece : found;
}

// The exact position of a `found` that may be a whole group's start.
[[gnu::target("avx512f")]] Integer Exact(const Integer* arr, Found found, __m512i value) noexcept {
  if (!found.in_group) return found.pos;
  for (Integer pos = found.pos;; pos += kLanes) {
    const __mmask8 lanes = Equal(arr + pos, value);
    if (lanes != 0) return pos + Lowest(lanes);
  }
}

// Compares every position in [lo, hi) with `a` and, if kBothValues, with `b`, and returns the
// first position holding each (without kBothValues, `b` is ignored and both fields hold `a`'s).
// Each vector load is compared with one or both values. The range is taken from its end
// backwards, and each piece that holds a match overwrites what was found before it, so the last
// one left is the first piece with a match; a whole group is then searched for the exact position.
// The whole vectors start at a 64-byte boundary; the few positions before it and after the last
// whole vector are each read with one masked load.
template <bool kBothValues>
[[gnu::target("avx512f")]] Firsts FirstOf(const Integer* arr, Integer lo, Integer hi, Integer a,
                                          Integer b) noexcept {
  const __m512i all_a = _mm512_set1_epi64(a);
  const __m512i all_b = _mm512_set1_epi64(b);
  Found found_a{hi, false};
  Found found_b{hi, false};

  // [lo, head) up to the first 64-byte boundary, [head, vectors) whole groups, [vectors, tail)
  // single vectors, [tail, hi) the positions after the last whole vector.
  const Integer head = std::min(hi, lo + ToBoundary(arr, lo));
  const Integer tail = head + (hi - head) / kLanes * kLanes;
  const Integer vectors = head + (tail - head) / kGroup * kGroup;

  TakePiece(found_a, tail, EqualFirst(arr + tail, hi - tail, all_a));
  if constexpr (kBothValues) TakePiece(found_b, tail, EqualFirst(arr + tail, hi - tail, all_b));
  for (Integer pos = tail - kLanes; pos >= vectors; pos -= kLanes) {
    TakePiece(found_a, pos, Equal(arr + pos, all_a));
    if constexpr (kBothValues) TakePiece(found_b, pos, Equal(arr + pos, all_b));
  }
  // A lane holds a value exactly where its xor with it is zero; whether a group holds it is then
  // found with vector instructions and one test, which leaves the mask registers to the pieces.
  for (Integer group = vectors - kGroup; group >= head; group -= kGroup) {
    __m512i diff_a[kGroupVectors];
    __m512i diff_b[kGroupVectors];
#pragma GCC unroll 8
    for (Integer v = 0; v < kGroupVectors; ++v) {
      const __m512i values = Load(arr + group + v * kLanes);
      diff_a[v] = _mm512_xor_si512(values, all_a);
      if constexpr (kBothValues) diff_b[v] = _mm512_xor_si512(values, all_b);
    }
    found_a = AnyZero(LeastOfEight(diff_a)) ? Found{group, true} : found_a;
    if constexpr (kBothValues)
      found_b = AnyZero(LeastOfEight(diff_b)) ? Found{group, true} : found_b;
  }
  TakePiece(found_a, lo, EqualFirst(arr + lo, head - lo, all_a));
  if constexpr (kBothValues) TakePiece(found_b, lo, EqualFirst(arr + lo, head - lo, all_b));

  const Integer first_a = Exact(arr, found_a, all_a);
  if constexpr (!kBothValues) return {first_a, first_a};
  return {first_a, Exact(arr, found_b, all_b)};
}

// Lanes of the vector at `at` that hold x or y, among its first `count`.
[[gnu::target("avx512f")]] __mmask8 HitsFirst(const Integer* at, Integer count, __m512i all_x,
                                              __m512i all_y) noexcept {
  return static_cast<__mmask8>(EqualFirst(at, count, all_x) | EqualFirst(at, count, all_y));
}

// Zero in the lanes of the vector at `at` that hold x or y: the smaller of the lane's differences
// (xor) from them.
[[gnu::target("avx512f")]] __m512i Nearer(const Integer* at, __m512i all_x,
                                          __m512i all_y) noexcept {
  const __m512i values = Load(at);
  return Least(_mm512_xor_si512(values, all_x), _mm512_xor_si512(values, all_y));
}

// Whether any of the kGroup positions from `at` holds x or y, found with vector instructions and
// one test.
[[gnu::target("avx512f")]] bool GroupHolds(const Integer* at, __m512i all_x,
                                           __m512i all_y) noexcept {
  __m512i nearer[kGroupVectors];
#pragma GCC unroll 8
  for (Integer v = 0; v < kGroupVectors; ++v) nearer[v] = Nearer(at + v * kLanes, all_x, all_y);
  return AnyZero(LeastOfEight(nearer));
}

// The first position in [lo, hi) holding `x` or `y`, or `hi` where there is none. Since the next
// match is often near, `lo` itself is tried first, then a vector's worth read from `lo`; whole
// vectors then follow from the next 64-byte boundary, a group tested at once.
[[gnu::target("avx512f"), gnu::always_inline]] inline Integer NextMatch(const Integer* arr,
                                                                        Integer lo, Integer hi,
                                                                        Integer x,
                                                                        Integer y) noexcept {
  if (lo >= hi) return hi;
  if (arr[lo] == x || arr[lo] == y) return lo;
  const __m512i all_x = _mm512_set1_epi64(x);
  const __m512i all_y = _mm512_set1_epi64(y);
  const Integer first = std::min(hi - lo, kLanes);
  const __mmask8 near = HitsFirst(arr + lo, first, all_x, all_y);
  if (near != 0) return lo + Lowest(near);
  // [lo, pos) is done: pos is the first 64-byte boundary after lo, at most a vector on.
  Integer pos = std::min(hi, lo + (ToBoundary(arr, lo) == 0 ? kLanes : ToBoundary(arr, lo)));
  while (pos + kGroup <= hi && !GroupHolds(arr + pos, all_x, all_y)) pos += kGroup;
  for (; pos < hi; pos += kLanes) {
    const __mmask8 lanes = HitsFirst(arr + pos, std::min(hi - pos, kLanes), all_x, all_y);
    if (lanes != 0) return pos + Lowest(lanes);
  }
  return hi;
}

}  // namespace
}  // namespace avx512

// The AVX2 scan's method with wider vectors: positions holding x or y are taken a batch at a time,
// in order; one backward pass over the positions beyond the batch's last finds the first of them
// holding each partner value the batch needs, and the batch is walked backwards, each position
// taking the nearest partner seen so far.
[[gnu::target("avx512f")]] Integer ScanAvx512(Sequence arr, Integer x, Integer y) noexcept {
  using avx512::FirstOf;
  using avx512::Firsts;
  using avx512::NextMatch;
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
namespace avx512 {
namespace {

constexpr Integer kBlock = 64;  // positions one pair of masks covers: 8 vectors

using one_pass::Masks;

// The masks of the `count` positions from `at` (up to kBlock), a vector's worth at a time; the
// last vector is read with a masked load where fewer than kLanes positions are left.
[[gnu::target("avx512f")]] Masks BlockMasks(const Integer* at, Integer count, __m512i all_x,
                                            __m512i all_y) noexcept {
  Masks found{0, 0};
  for (Integer k = 0; k < count; k += kLanes) {
    const __mmask8 lanes = FirstLanes(std::min(count - k, kLanes));
    const __m512i values = _mm512_maskz_loadu_epi64(lanes, at + k);
    found.x |= std::uint64_t{_mm512_mask_cmpeq_epi64_mask(lanes, values, all_x)} << k;
    found.y |= std::uint64_t{_mm512_mask_cmpeq_epi64_mask(lanes, values, all_y)} << k;
  }
  return found;
}

// Each lane's byte of the vector `lanes`, narrowed with unsigned saturation: zero stays zero and
// any other value stays non-zero. (The unmasked intrinsics' undefined pass-through makes GCC 12
// warn of an uninitialised value, here and below.)
[[gnu::target("avx512f")]] __m128i NarrowToBytes(__m512i lanes) noexcept {
  return _mm512_maskz_cvtusepi64_epi8(static_cast<__mmask8>(0xFF), lanes);
}

// The 64-bit mask of where `value` stands in the eight vectors `values`, the first vector's lanes
// in the lowest bits. A vector's xor with `value` is zero exactly in the lanes that hold it; each
// lane narrowed to a byte, the eight vectors' bytes are put side by side, and one test of the 64
// bytes gives the mask. Building the mask from eight compares in mask registers measured slower:
// their moves and joins compete with the block's resolution for the general registers' units.
[[gnu::target("avx512f,avx512bw")]] std::uint64_t BlockMask(const __m512i (&values)[8],
                                                            __m512i value) noexcept {
  __m128i pairs[4];
#pragma GCC unroll 4
  for (std::size_t pair = 0; pair < 4; ++pair) {
    pairs[pair] = _mm_unpacklo_epi64(NarrowToBytes(_mm512_xor_si512(values[2 * pair], value)),
                                     NarrowToBytes(_mm512_xor_si512(values[2 * pair + 1], value)));
  }
  const __m256i low = _mm256_inserti128_si256(_mm256_castsi128_si256(pairs[0]), pairs[1], 1);
  const __m256i high = _mm256_inserti128_si256(_mm256_castsi128_si256(pairs[2]), pairs[3], 1);
  const __m512i bytes =
      _mm512_maskz_inserti64x4(static_cast<__mmask8>(0xFF), _mm512_castsi256_si512(low), high, 1);
  return _cvtmask64_u64(_mm512_testn_epi8_mask(bytes, bytes));
}

// The masks of the whole block of kBlock positions from `at`: eight vector loads, each used for
// both values.
[[gnu::target("avx512f,avx512bw")]] Masks WholeBlockMasks(const Integer* at, __m512i all_x,
                                                          __m512i all_y) noexcept {
  __m512i values[kBlock / kLanes];
#pragma GCC unroll 8
  for (Integer v = 0; v < kBlock / kLanes; ++v) values[v] = Load(at + v * kLanes);
  return {BlockMask(values, all_x), BlockMask(values, all_y)};
}

}  // namespace
}  // namespace avx512

// The AVX2 pass with wider vectors: eight vector loads give the two 64-bit masks of where x and y
// stand in a block of kBlock positions, which is resolved from the masks as the AVX2 pass resolves
// its blocks. The blocks start at a 64-byte boundary; the few positions before it and the ones
// after the last whole block are taken as shorter blocks, read with masked loads.
[[gnu::target("avx512f,avx512bw")]] Integer OnePassAvx512(Sequence arr, Integer x,
                                                          Integer y) noexcept {
  using avx512::BlockMasks;
  using avx512::kBlock;
  using avx512::Masks;
  const Integer* const data = arr.data();
  const auto n = static_cast<Integer>(arr.size());
  const __m512i all_x = _mm512_set1_epi64(x);
  const __m512i all_y = _mm512_set1_epi64(y);
  one_pass::Pass pass;
  Integer pos = std::min(n, avx512::ToBoundary(data, 0));
  if (pos > 0) {
    const Masks head = BlockMasks(data, pos, all_x, all_y);
    one_pass::Take(pass, 0, head.x, head.y);
  }
  // After a block without x or y, the next is first tested for either with vector instructions and
  // one test, which is cheaper than its masks; in a long run without them that is all it costs.
  static_assert(kBlock == avx512::kGroup);
  bool quiet = false;  // whether the last block held neither value
  for (; pos + kBlock <= n; pos += kBlock) {
    if (quiet && !avx512::GroupHolds(data + pos, all_x, all_y)) continue;
    const Masks block = avx512::WholeBlockMasks(data + pos, all_x, all_y);
    quiet = (block.x | block.y) == 0;
    one_pass::Take(pass, static_cast<std::uint64_t>(pos), block.x, block.y);
  }
  if (pos < n) {
    const Masks tail = BlockMasks(data + pos, n - pos, all_x, all_y);
    one_pass::Take(pass, static_cast<std::uint64_t>(pos), tail.x, tail.y);
  }
  return static_cast<Integer>(pass.min_dist);
}

}  // namespace mindist::internal

// NOLINTEND(cppcoreguidelines-pro-bounds-constant-array-index,readability-function-cognitive-complexity)
// NOLINTEND(cppcoreguidelines-pro-bounds-pointer-arithmetic,cppcoreguidelines-pro-type-reinterpret-cast)
