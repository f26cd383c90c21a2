// The search on every core, linked through mindist::parallel or pkg-config's mindist-parallel
// alone: where the standard library runs it on oneTBB, these bring oneTBB, and the program links.
#include <execution>
#include <iterator>
#include <mindist/parallel.hpp>
#include <vector>

static_assert(MINDIST_HAS_PARALLEL_SEARCH == 1, "the search does not run on several threads here");

int main() {
  // Long enough to be cut into pieces that run on other threads: 3 and 6 are 4 positions apart
  // in the last piece.
  std::vector<int> values(std::size_t{1} << 22, 0);
  values[values.size() - 5] = 3;
  values[values.size() - 1] = 6;
  const auto d = mindist::minDistOnePass(std::execution::par, values, std::ssize(values), 3, 6);
  return d == 4 ? 0 : 1;
}
