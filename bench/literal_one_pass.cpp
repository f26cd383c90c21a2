// The one-pass yardsticks: the loop that remembers where x and y were seen last, written out
// literally, and a plain read of the whole sequence, the limit memory sets. On x86-64 they are
// built like the literal pairwise loop, for x86-64-v3, by clang where it is installed.
#include "literal_one_pass.hpp"

namespace mindist_bench {

// NOLINTBEGIN(cppcoreguidelines-pro-bounds-pointer-arithmetic): the loops as written.
std::int64_t LiteralOnePass(const std::int64_t* arr, std::int64_t n, std::int64_t x,
                            std::int64_t y) noexcept {
  std::int64_t min_dist = INT64_MAX;
  std::int64_t last_x = -1;
  std::int64_t last_y = -1;
  for (std::int64_t i = 0; i < n; ++i) {
    if (arr[i] == x || arr[i] == y) {
      if (arr[i] == x && last_y != -1 && i - last_y < min_dist) min_dist = i - last_y;
      if (arr[i] == y && last_x != -1 && i - last_x < min_dist) min_dist = i - last_x;
      if (arr[i] == x) last_x = i;
      if (arr[i] == y) last_y = i;
    }
  }
  return min_dist;
}

std::int64_t ReadAll(const std::int64_t* arr, std::int64_t n) noexcept {
  std::int64_t all = 0;
  for (std::int64_t i = 0; i < n; ++i) all |= arr[i];
  return all;
}
// NOLINTEND(cppcoreguidelines-pro-bounds-pointer-arithmetic)

}  // namespace mindist_bench
