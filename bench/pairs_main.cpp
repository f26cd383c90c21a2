// Runs one search over the worst case, for counting instructions per examined pair:
//   pairs SEARCH N    SEARCH is "minDist", "literal_checked" (the literal loop with every read
//   checked)
//                     or the name of a kernel this CPU runs ("scalar", "avx2"...), called on its
//                     own; N the number of positions.
//   pairs chosen      prints the name of the kernel minDist uses on this CPU.
// Every position holds one of the two values, alternating, so every pair is compared.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mindist/search.hpp>
#include <vector>

#include "kernels.hpp"
#include "literal_checked.hpp"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "chosen") == 0) {
    std::printf("%s\n", std::data(mindist::internal::ChosenKernel().name));
    return 0;
  }
  if (argc != 3) {
    (void)std::fputs("usage: pairs minDist|literal_checked|none|KERNEL N, or pairs chosen\n",
                     stderr);
    return 2;
  }
  const mindist::Integer n = std::strtoll(argv[2], nullptr, 10);
  std::vector<mindist::Integer> arr(static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < arr.size(); ++i) arr[i] = i % 2 == 0 ? 3 : 6;
  mindist::Integer result = 0;
  if (std::strcmp(argv[1], "minDist") == 0) {
    result = mindist::minDist(arr, n, 3, 6);
  } else if (std::strcmp(argv[1], "none") == 0) {
    result = arr.empty() ? 0 : arr.back();  // reads the sequence, which is then not left out
  } else if (std::strcmp(argv[1], "literal_checked") == 0) {
    result = mindist_bench::LiteralCheckedMinDist(arr, n, 3, 6);
  } else {
    const mindist::internal::Kernel* found = nullptr;
    for (const mindist::internal::Kernel& kernel : mindist::internal::Kernels()) {
      if (std::strcmp(argv[1], std::data(kernel.name)) == 0) found = &kernel;
    }
    if (found == nullptr) {
      (void)std::fprintf(stderr, "unknown search %s\n", argv[1]);
      return 2;
    }
    if (!found->supported()) {
      (void)std::fprintf(stderr, "this CPU cannot run %s\n", argv[1]);
      return 3;
    }
    result = mindist::internal::MinDistWith<mindist::Integer>(found->i64.scan, arr, n, 3, 6);
  }
  std::printf("%" PRId64 "\n", result);
}
