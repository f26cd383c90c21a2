// Runs one search over the worst case, for counting instructions per examined pair:
//   pairs SEARCH N    SEARCH is "minDist" or "baseline"; N the number of positions.
// Every position holds one of the two values, alternating, so every pair is tested in full.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "baseline.hpp"
#include "search.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    (void)std::fputs("usage: pairs minDist|baseline N\n", stderr);
    return 2;
  }
  const bool baseline = std::strcmp(argv[1], "baseline") == 0;
  const mindist::Integer n = std::strtoll(argv[2], nullptr, 10);
  std::vector<mindist::Integer> arr(static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < arr.size(); ++i) arr[i] = i % 2 == 0 ? 3 : 6;
  const mindist::Integer result =
      baseline ? mindist_bench::BaselineMinDist(arr, n, 3, 6) : mindist::minDist(arr, n, 3, 6);
  std::printf("%" PRId64 "\n", result);
}
