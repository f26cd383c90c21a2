// The scan with AVX2: four positions to a 256-bit vector. This file alone is compiled for AVX2, and
// it is called only on CPUs that have it. It uses no inline function or template shared with the
// rest of the library, so no AVX2 copy of one can stand in for the baseline copy at link time.
#include <immintrin.h>

#include <cstdint>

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
namespace {

constexpr Integer kLanes = 4;         // positions in one vector
constexpr Integer kGroupVectors = 8;  // vectors compared before one test for a match
constexpr Integer kGroup = kLanes * kGroupVectors;
constexpr int kBatch = 4;  // earlier positions that share one pass

__m256i Load(const Integer* at) noexcept {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// The first positions in [lo, hi) holding `a` and `b`, each `hi` where there is none.
struct Firsts {
  Integer a;
  Integer b;
};

// Compares every position in [lo, hi) with `a` and, if `kTwo`, with `b`, and returns the first
// position holding each (with !kTwo, `b` is ignored and both fields hold `a`'s). The range is taken
// from its end backwards, and each piece that holds a match overwrites what was found before it, so
// the last one left is the first piece with a match; only that piece is then searched for the exact
// position. The vector body starts at a 32-byte boundary, which makes its loads markedly faster;
// the few positions before that boundary and after the last whole vector are compared one by one,
// so nothing outside the range is ever read.
template <bool kTwo>
Firsts FirstOf(const Integer* arr, Integer lo, Integer hi, Integer a, Integer b) noexcept {
  Integer found_a = hi;
  Integer found_b = hi;
  auto compare_one = [&](Integer pos) {
    const Integer value = arr[pos];
    found_a = value == a ? pos : found_a;
    if constexpr (kTwo) found_b = value == b ? pos : found_b;
  };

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
  for (Integer pos = hi - 1; pos >= tail; --pos) compare_one(pos);

  const __m256i want_a = _mm256_set1_epi64x(a);
  const __m256i want_b = _mm256_set1_epi64x(b);
  for (Integer pos = tail - kLanes; pos >= vectors; pos -= kLanes) {
    const __m256i values = Load(arr + pos);
    const __m256i eq_a = _mm256_cmpeq_epi64(values, want_a);
    if (_mm256_testz_si256(eq_a, eq_a) == 0) found_a = pos;
    if constexpr (kTwo) {
      const __m256i eq_b = _mm256_cmpeq_epi64(values, want_b);
      if (_mm256_testz_si256(eq_b, eq_b) == 0) found_b = pos;
    }
  }
  for (Integer group = vectors - kGroup; group >= head; group -= kGroup) {
    __m256i any_a = _mm256_setzero_si256();
    __m256i any_b = _mm256_setzero_si256();
#pragma GCC unroll 8
    for (Integer v = 0; v < kGroupVectors; ++v) {
      const __m256i values = Load(arr + group + v * kLanes);
      any_a = _mm256_or_si256(any_a, _mm256_cmpeq_epi64(values, want_a));
      if constexpr (kTwo) any_b = _mm256_or_si256(any_b, _mm256_cmpeq_epi64(values, want_b));
    }
    found_a = _mm256_testz_si256(any_a, any_a) != 0 ? found_a : group;
    if constexpr (kTwo) found_b = _mm256_testz_si256(any_b, any_b) != 0 ? found_b : group;
  }
  for (Integer pos = head - 1; pos >= lo; --pos) compare_one(pos);

  // Each found piece holds its match, so these stop inside it.
  while (found_a < hi && arr[found_a] != a) ++found_a;
  if constexpr (!kTwo) return {found_a, found_a};
  while (found_b < hi && arr[found_b] != b) ++found_b;
  return {found_a, found_b};
}

// The first position in [lo, hi) holding `x` or `y`, or `hi` where there is none.
Integer NextMatch(const Integer* arr, Integer lo, Integer hi, Integer x, Integer y) noexcept {
  Integer pos = lo;
  for (; pos < hi && reinterpret_cast<std::uintptr_t>(arr + pos) % 32 != 0; ++pos) {
    if (arr[pos] == x || arr[pos] == y) return pos;
  }
  const __m256i want_x = _mm256_set1_epi64x(x);
  const __m256i want_y = _mm256_set1_epi64x(y);
  // Lanes holding x or y in the vector at `at`; four vectors are tested for a match at once.
  auto hits = [&](Integer at) {
    const __m256i values = Load(arr + at);
    return _mm256_or_si256(_mm256_cmpeq_epi64(values, want_x), _mm256_cmpeq_epi64(values, want_y));
  };
  for (; pos + 4 * kLanes <= hi; pos += 4 * kLanes) {
    const __m256i any =
        _mm256_or_si256(_mm256_or_si256(hits(pos), hits(pos + kLanes)),
                        _mm256_or_si256(hits(pos + 2 * kLanes), hits(pos + 3 * kLanes)));
    if (_mm256_testz_si256(any, any) == 0) break;  // the loop below finds which position
  }
  for (; pos < hi; ++pos) {
    if (arr[pos] == x || arr[pos] == y) return pos;
  }
  return hi;
}

}  // namespace

// Positions holding x or y are taken a few at a time, in order. The positions between two of them
// hold neither value, so each one's nearest partner is a later one of the same batch or lies
// beyond the batch's last position. One pass over the positions beyond the last compares each of
// them with the partner values the batch needs: x, y or both. That is one load for the whole batch
// instead of one for each of its positions.
Integer ScanAvx2(Sequence arr, Integer x, Integer y) noexcept {
  const Integer* const data = arr.data();
  const auto n = static_cast<Integer>(arr.size());
  Integer min_dist = MaxInt;
  Integer batch[kBatch];
  // The last position has no later one, so earlier positions stop before it.
  Integer next = NextMatch(data, 0, n - 1, x, y);
  while (next < n - 1) {
    int count = 0;
    bool want_x = false;
    bool want_y = false;
    for (; count < kBatch && next < n - 1; ++count) {
      batch[count] = next;
      const bool holds_x = data[next] == x;
      want_y = want_y || holds_x;
      want_x = want_x || !holds_x;
      next = NextMatch(data, next + 1, n - 1, x, y);
    }
    const Integer beyond = batch[count - 1] + 1;
    // With a single partner value, both fields hold its first position.
    const Firsts first = want_x && want_y && x != y
                             ? FirstOf<true>(data, beyond, n, x, y)
                             : FirstOf<false>(data, beyond, n, want_x ? x : y, 0);
    for (int t = 0; t < count; ++t) {
      const Integer partner = data[batch[t]] == x ? y : x;
      Integer nearest = partner == x ? first.a : first.b;
      for (int u = count - 1; u > t; --u) nearest = data[batch[u]] == partner ? batch[u] : nearest;
      const Integer distance = nearest - batch[t];
      if (nearest < n && distance < min_dist) min_dist = distance;
    }
  }
  return min_dist;
}

}  // namespace mindist::internal

// NOLINTEND(cppcoreguidelines-pro-bounds-constant-array-index,readability-function-cognitive-complexity)
// NOLINTEND(cppcoreguidelines-pro-bounds-pointer-arithmetic,cppcoreguidelines-pro-type-reinterpret-cast)
