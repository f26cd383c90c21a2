// The inputs the benchmarks search, by name: the worst cases of the pairwise scan, random values
// and values without a match, each made for any count and searched for kX and kY; and the
// largest count the one-pass benchmarks take.
#ifndef MINDIST_BENCH_INPUTS_HPP_
#define MINDIST_BENCH_INPUTS_HPP_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <mindist/search.hpp>
#include <random>
#include <span>
#include <vector>

namespace mindist_bench {

using mindist::Integer;

inline constexpr Integer kX = 3;
inline constexpr Integer kY = 6;

// Worst cases: every earlier position holds a query value, so every pair is compared.
// Alternating values: each position's partner is the next one.
inline std::vector<Integer> Alternating(Integer n) {
  std::vector<Integer> arr(static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < arr.size(); ++i) arr[i] = i % 2 == 0 ? kX : kY;
  return arr;
}

// Every element x but the last, which is y: every partner is at the very end.
inline std::vector<Integer> LastDiffers(Integer n) {
  std::vector<Integer> arr(static_cast<std::size_t>(n), kX);
  if (n > 0) arr.back() = kY;
  return arr;
}

// Values drawn uniformly from 0 to 15, so that both query values are present but sparse.
inline std::vector<Integer> Random(Integer n) {
  std::mt19937_64 rng(42);
  std::uniform_int_distribution<Integer> value(0, 15);
  std::vector<Integer> arr(static_cast<std::size_t>(n));
  for (Integer& v : arr) v = value(rng);
  return arr;
}

// Neither query value occurs.
inline std::vector<Integer> NoMatch(Integer n) {
  std::vector<Integer> arr(static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < arr.size(); ++i) arr[i] = static_cast<Integer>(i % 2 == 0 ? 1 : 2);
  return arr;
}

// x in the first half, y in the second: the one pair that counts is in the middle, and until then
// a pass sees x alone.
inline std::vector<Integer> AllXThenY(Integer n) {
  std::vector<Integer> arr(static_cast<std::size_t>(n), kY);
  std::fill(arr.begin(), arr.begin() + n / 2, kX);
  return arr;
}

// An input by its name in the benchmarks' names and the function that makes it.
struct Input {
  const char* name;
  std::vector<Integer> (*make)(Integer);
};

// The inputs of the one-pass benchmarks.
inline constexpr std::array kOnePassInputs = {Input{"Random0to15", Random},
                                              Input{"WorstAlternating", Alternating},
                                              Input{"NoMatch", NoMatch}};

// The inputs of the benchmarks of every element width's one pass: the one pass's, and x then y.
inline constexpr std::array kWidthInputs = {kOnePassInputs[0], kOnePassInputs[1], kOnePassInputs[2],
                                            Input{"AllXThenY", AllXThenY}};

// The largest count of the one-pass benchmarks: 2^24, or 2^26 (512 MiB of Integers, slow to set
// up) when the arguments have --mindist_largest, which is removed from them because Google
// Benchmark would reject it.
inline Integer TakeLargestCount(int& argc, char** argv) {
  const std::span<char*> args(argv, static_cast<std::size_t>(argc));
  bool found = false;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0 && std::strcmp(args[i], "--mindist_largest") == 0) {
      found = true;
    } else {
      args[kept++] = args[i];
    }
  }
  argc = static_cast<int>(kept);
  return found ? Integer{1} << 26 : Integer{1} << 24;
}

}  // namespace mindist_bench

#endif  // MINDIST_BENCH_INPUTS_HPP_
