// The second yardstick: the pairwise loop written out literally, unchecked, with the absolute
// difference, as a user would write it. On x86-64 it is built for the CPU level of this machine
// (x86-64-v3), by clang where it is installed, to show what the naive loop gets from the compiler
// alone.
#include "literal.hpp"

namespace mindist_bench {
namespace {

std::int64_t Abs(std::int64_t v) { return v < 0 ? -v : v; }

}  // namespace

// Built a second time with MINDIST_LITERAL_NATIVE, for the building CPU, under the other name.
#if defined(MINDIST_LITERAL_NATIVE)
std::int64_t LiteralMinDistNative(const std::int64_t* arr, std::int64_t n, std::int64_t x,
                                  std::int64_t y) noexcept {
#else
std::int64_t LiteralMinDist(const std::int64_t* arr, std::int64_t n, std::int64_t x,
                            std::int64_t y) noexcept {
#endif
  std::int64_t min_dist = INT64_MAX;
  for (std::int64_t i = 0; i < n; ++i) {
    for (std::int64_t j = i + 1; j < n; ++j) {
      // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic): the loop as written.
      if ((arr[i] == x && arr[j] == y) || (arr[i] == y && arr[j] == x)) {
        const std::int64_t distance = Abs(i - j);
        if (distance < min_dist) min_dist = distance;
      }
    }
  }
  return min_dist;
}

}  // namespace mindist_bench
