#include <array>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <mindist/search.hpp>
#include <vector>

int main() {
  const std::vector<int> values = {7, -1, 4, 7, 9, -1};
  // Closest positions holding 7 and -1, in either order: positions 0 and 1.
  const mindist::Integer d = mindist::minDist(values, std::ssize(values), 7, -1);
  std::printf("%lld\n", static_cast<long long>(d));  // 1
  // Other integer elements, searched where they lie, and a braced list: the same answer.
  const std::vector<long long> long_longs(values.begin(), values.end());
  const std::array<std::uint8_t, 4> bytes = {7, 255, 4, 255};  // -1 is no uint8_t; 255 is
  const bool same = mindist::minDistOnePass(long_longs, 6, 7, -1) == d &&
                    mindist::minDist(bytes, 4, 7, 255) == d &&
                    mindist::minDist(bytes, 4, 7, -1) == mindist::MaxInt &&
                    mindist::minDistOnePass({7, -1, 4, 7, 9, -1}, 6, 7, -1) == d;
  return same ? 0 : 1;
}
