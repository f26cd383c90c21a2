#include "search.hpp"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace mindist {
namespace {

// Reads arr[pos], or stops the process with a fatal error if `pos` is outside `arr`.
Integer At(Sequence arr, Integer pos) noexcept {
  const auto length = static_cast<Integer>(arr.size());
  if (pos < 0 || pos >= length) {
    (void)std::fprintf(stderr,
                       "mindist: index out of range: position %" PRId64 ", length %" PRId64 "\n",
                       pos, length);
    std::abort();
  }
  return arr[static_cast<std::size_t>(pos)];
}

}  // namespace

Integer minDist(Sequence arr, Integer n, Integer x, Integer y) noexcept {
  Integer min_dist = MaxInt;
  for (Integer i = 0; i < n; ++i) {
    for (Integer j = i + 1; j < n; ++j) {
      // Short-circuit order matters: arr[j] is read only once arr[i] has matched.
      if ((At(arr, i) == x && At(arr, j) == y) || (At(arr, i) == y && At(arr, j) == x)) {
        const Integer distance = Abs(i - j);
        if (distance < min_dist) min_dist = distance;
      }
    }
  }
  return min_dist;
}

}  // namespace mindist
