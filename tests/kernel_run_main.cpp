// Runs one kernel's search once over a generated sequence, for counting the kernel's instructions
// from outside (tests/kernel_counts.sh):
//   kernel_run KERNEL scan|one_pass i8|i16|i32|i64 alternating|random|no-match N
// KERNEL names an entry of the library's kernel table ("scalar", "neon", ...); `scan` is the
// pair-by-pair search, `one_pass` the one-pass one, of elements of the given width. The sequences
// are the benchmarks': x and y
// alternating, values drawn uniformly from 0 to 15 (both query values sparse), or neither query
// value at all. Prints the search's answer.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mindist/search.hpp>
#include <random>
#include <span>
#include <string_view>
#include <vector>

#include "kernels.hpp"

namespace {

constexpr mindist::Integer kX = 3;
constexpr mindist::Integer kY = 6;

// The sequence `input` of `n` elements of E.
template <class E>
std::vector<E> Make(const char* input, mindist::Integer n) {
  std::vector<E> arr(static_cast<std::size_t>(n));
  std::mt19937_64 rng(42);
  std::uniform_int_distribution<int> value(0, 15);
  for (std::size_t i = 0; i < arr.size(); ++i) {
    if (std::strcmp(input, "alternating") == 0) {
      arr[i] = static_cast<E>(i % 2 == 0 ? kX : kY);
    } else if (std::strcmp(input, "random") == 0) {
      arr[i] = static_cast<E>(value(rng));
    } else {
      arr[i] = static_cast<E>(i % 2 == 0 ? 1 : 2);
    }
  }
  return arr;
}

// Runs the search of `kernel` on the sequence `input` of `n` elements of E, and prints its answer.
template <class E>
int Run(const mindist::internal::Kernel& kernel, bool one_pass, const char* input,
        mindist::Integer n) {
  const std::vector<E> arr = Make<E>(input, n);
  const auto& scans = kernel.scans<E>();
  std::printf("%" PRId64 "\n", mindist::internal::MinDistWith<E>(
                                   one_pass ? scans.one_pass : scans.scan, arr, n, kX, kY));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::span<char*> args(argv, static_cast<std::size_t>(argc));
  if (args.size() != 6) {
    (void)std::fputs(
        "usage: kernel_run KERNEL scan|one_pass i8|i16|i32|i64 alternating|random|no-match N\n",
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
  const bool one_pass = std::strcmp(args[2], "one_pass") == 0;
  const mindist::Integer n = std::strtoll(args[5], nullptr, 10);
  const std::string_view width = args[3];
  if (width == "i8") return Run<std::int8_t>(*found, one_pass, args[4], n);
  if (width == "i16") return Run<std::int16_t>(*found, one_pass, args[4], n);
  if (width == "i32") return Run<std::int32_t>(*found, one_pass, args[4], n);
  if (width == "i64") return Run<std::int64_t>(*found, one_pass, args[4], n);
  (void)std::fprintf(stderr, "no width %s\n", args[3]);
  return 2;
}
