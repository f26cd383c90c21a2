#include <array>
#include <cstdio>
#include <iterator>
#include <mindist/search.hpp>

int main() {
  const std::array<mindist::Integer, 6> values = {7, -1, 4, 7, 9, -1};
  // Closest positions holding 7 and -1, in either order: positions 0 and 1.
  const mindist::Integer d = mindist::minDist(values, std::ssize(values), 7, -1);
  std::printf("%lld\n", static_cast<long long>(d));  // 1
}
