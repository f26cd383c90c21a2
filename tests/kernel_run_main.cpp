// Runs one kernel's search once over a generated sequence, for counting the kernel's instructions
// from outside (tests/neon_counts.sh):
//   kernel_run KERNEL scan|one_pass alternating|random|no-match N
// KERNEL names an entry of the library's kernel table ("scalar", "neon", ...); `scan` is the
// pair-by-pair search, `one_pass` the one-pass one. The sequences are the benchmarks': x and y
// alternating, values drawn uniformly from 0 to 15 (both query values sparse), or neither query
// value at all. Prints the search's answer.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mindist/search.hpp>
#include <random>
#include <span>
#include <vector>

#include "kernels.hpp"

namespace {

constexpr mindist::Integer kX = 3;
constexpr mindist::Integer kY = 6;

std::vector<mindist::Integer> Make(const char* input, mindist::Integer n) {
  std::vector<mindist::Integer> arr(static_cast<std::size_t>(n));
  std::mt19937_64 rng(42);
  std::uniform_int_distribution<mindist::Integer> value(0, 15);
  for (std::size_t i = 0; i < arr.size(); ++i) {
    if (std::strcmp(input, "alternating") == 0) {
      arr[i] = i % 2 == 0 ? kX : kY;
    } else if (std::strcmp(input, "random") == 0) {
      arr[i] = value(rng);
    } else {
      arr[i] = i % 2 == 0 ? 1 : 2;
    }
  }
  return arr;
}

}  // namespace

int main(int argc, char** argv) {
  const std::span<char*> args(argv, static_cast<std::size_t>(argc));
  if (args.size() != 5) {
    (void)std::fputs("usage: kernel_run KERNEL scan|one_pass alternating|random|no-match N\n",
                     stderr);
    return 2;
  }
  const mindist::internal::Kernel* found = nullptr;
  for (const mindist::internal::Kernel& kernel : mindist::internal::Kernels()) {
    if (std::strcmp(args[1], kernel.name) == 0) found = &kernel;
  }
  if (found == nullptr || !found->supported()) {
    (void)std::fprintf(stderr, "no kernel %s that this CPU runs\n", args[1]);
    return 2;
  }
  const mindist::Integer n = std::strtoll(args[4], nullptr, 10);
  const std::vector<mindist::Integer> arr = Make(args[3], n);
  const mindist::internal::Scan scan =
      std::strcmp(args[2], "one_pass") == 0 ? found->i64.one_pass : found->i64.scan;
  std::printf("%" PRId64 "\n",
              mindist::internal::MinDistWith<mindist::Integer>(scan, arr, n, kX, kY));
  return 0;
}
