// The search on every core, linked through mindist::parallel or pkg-config's mindist-parallel
// alone: where the standard library runs it on oneTBB, these bring oneTBB, and the program links.
// It prints MINDIST_HAS_PARALLEL_SEARCH: 1 where the search runs on several threads.
#include <cstdio>
#include <iterator>
#include <mindist/parallel.hpp>
#include <vector>

int main() {
#if MINDIST_HAS_PARALLEL_SEARCH
  // Long enough to be cut into pieces that run on other threads: 3 and 6 are 4 positions apart
  // in the last piece.
  std::vector<int> values(std::size_t{1} << 22, 0);
  values[values.size() - 5] = 3;
  values[values.size() - 1] = 6;
  const auto d = mindist::minDistOnePass(std::execution::par, values, std::ssize(values), 3, 6);
  if (d != 4) return 1;
#endif
  std::printf("%d\n", MINDIST_HAS_PARALLEL_SEARCH);
  return 0;
}
