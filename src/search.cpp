#include "search.hpp"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace mindist {
namespace {

// Stops the process for a read at `pos` of a sequence of `length` elements, which is outside it.
[[noreturn, gnu::cold]] void OutOfRange(Integer pos, Integer length) noexcept {
  (void)std::fprintf(stderr,
                     "mindist: index out of range: position %" PRId64 ", length %" PRId64 "\n", pos,
                     length);
  std::abort();
}

}  // namespace

// The pairs are scanned by earlier position `i`. A pair qualifies only when arr[i] holds x or y,
// and then only if arr[j] holds the other one, its partner; so arr[i] is read once per `i`, and
// for the positions that match, every later position is compared with the partner.
Integer minDist(Sequence arr, Integer n, Integer x, Integer y) noexcept {
  const auto length = static_cast<Integer>(arr.size());
  if (n > length) [[unlikely]] {
    // Positions from `length` on do not exist. Taken pair by pair, the scan first needs one at
    // position `length`: as the earlier position when n > length + 1, and when n == length + 1 as
    // the later one, once any element holds x or y. Otherwise nothing qualifies.
    if (n > length + 1 ||
        std::ranges::any_of(arr, [x, y](Integer v) { return v == x || v == y; })) {
      OutOfRange(length, length);
    }
    return MaxInt;
  }

  auto at = [arr](Integer pos) { return arr[static_cast<std::size_t>(pos)]; };
  Integer min_dist = MaxInt;
  for (Integer i = 0; i + 1 < n; ++i) {
    const Integer here = at(i);
    if (here != x && here != y) continue;
    const Integer partner = here == x ? y : x;
    // Distances grow with j, so the nearest later partner gives this i's smallest one. Scanning
    // every later position downwards and keeping the last match seen finds it without a branch.
    Integer nearest = 0;  // distance to the nearest partner; 0 while none is seen
    for (Integer gap = n - 1 - i; gap > 0; --gap) {
      if (at(i + gap) == partner) nearest = gap;
    }
    if (nearest > 0) min_dist = std::min(min_dist, nearest);
  }
  return min_dist;
}

}  // namespace mindist
