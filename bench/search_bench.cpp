// Benchmarks of minDist beside the literal, fully checked baseline, on the same inputs.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "baseline.hpp"
#include "search.hpp"

namespace {

using mindist::Integer;
using mindist::Sequence;
using Search = Integer (*)(Sequence, Integer, Integer, Integer) noexcept;

constexpr Integer kX = 3;
constexpr Integer kY = 6;

// Every position holds one of the two values, alternating: each earlier position matches, so
// every pair is tested in full.
std::vector<Integer> Alternating(Integer n) {
  std::vector<Integer> arr(static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < arr.size(); ++i) arr[i] = i % 2 == 0 ? kX : kY;
  return arr;
}

// Values drawn uniformly from 0 to 15, so that both query values are present but sparse.
std::vector<Integer> Random(Integer n) {
  std::mt19937_64 rng(42);
  std::uniform_int_distribution<Integer> value(0, 15);
  std::vector<Integer> arr(static_cast<std::size_t>(n));
  for (Integer& v : arr) v = value(rng);
  return arr;
}

// Neither query value occurs.
std::vector<Integer> NoMatch(Integer n) {
  std::vector<Integer> arr(static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < arr.size(); ++i) arr[i] = static_cast<Integer>(i % 2 == 0 ? 1 : 2);
  return arr;
}

void Run(benchmark::State& state, Search search, const std::vector<Integer>& arr) {
  const auto n = static_cast<Integer>(arr.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(search(arr, n, kX, kY));
  }
  const double pairs = static_cast<double>(n) * static_cast<double>(n - 1) / 2;
  state.counters["pairs/s"] = benchmark::Counter(pairs * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
  state.SetComplexityN(state.range(0));
}

template <Search search>
void BM_BuiltInTable(benchmark::State& state) {
  const std::vector<Integer> arr = {3, 5, 4, 2, 6, 5, 6, 6, 5, 4, 8, 3};
  Run(state, search, arr);
}

template <Search search>
void BM_WorstCase(benchmark::State& state) {
  Run(state, search, Alternating(state.range(0)));
}

template <Search search>
void BM_Random(benchmark::State& state) {
  Run(state, search, Random(state.range(0)));
}

template <Search search>
void BM_NoMatch(benchmark::State& state) {
  Run(state, search, NoMatch(state.range(0)));
}

// The worst case over n from 2^8 to 2^14, with the fit to N^2.
void WorstCaseSizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->RangeMultiplier(2)->Range(1 << 8, 1 << 14)->Complexity(benchmark::oNSquared);
}

}  // namespace

BENCHMARK_TEMPLATE(BM_BuiltInTable, mindist::minDist)->Arg(12);
BENCHMARK_TEMPLATE(BM_BuiltInTable, mindist_bench::BaselineMinDist)->Arg(12);
BENCHMARK_TEMPLATE(BM_WorstCase, mindist::minDist)->Apply(WorstCaseSizes);
BENCHMARK_TEMPLATE(BM_WorstCase, mindist_bench::BaselineMinDist)->Apply(WorstCaseSizes);
BENCHMARK_TEMPLATE(BM_Random, mindist::minDist)->Arg(4096);
BENCHMARK_TEMPLATE(BM_Random, mindist_bench::BaselineMinDist)->Arg(4096);
BENCHMARK_TEMPLATE(BM_NoMatch, mindist::minDist)->Arg(4096);
BENCHMARK_TEMPLATE(BM_NoMatch, mindist_bench::BaselineMinDist)->Arg(4096);

BENCHMARK_MAIN();
