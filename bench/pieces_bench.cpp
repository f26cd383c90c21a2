// Benchmarks of the searches over pieces, each beside minDistOnePass on the same sequence in one
// span, from 2^6 positions to 2^24 (with --mindist_largest to 2^26, 512 MiB an input):
//  - par_T: minDistOnePass with std::execution::par on T threads (oneTBB's
//    max_allowed_parallelism), and reduce_par_T, a parallel plain read of the same memory (the
//    bitwise or of all elements) on as many, the aggregate read bandwidth that bounds it; built
//    only where the parallel algorithms run on oneTBB (MINDIST_BENCH_PARALLEL);
//  - stream_P: a Stream fed the sequence in pieces of P elements, at the largest count;
//  - summarize: the summary of the whole sequence as one piece, at 2^10, 2^16, 2^20 and the
//    largest count.
// Every benchmark reports the bytes it searches or reads a second; every search is first checked
// against minDistOnePass, and the run fails when one differs. The inputs are the one-pass
// benchmarks' (inputs.hpp), each made once per count and kept for the rest of the run.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <functional>
#include <map>
#include <mindist/search.hpp>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "inputs.hpp"

#if MINDIST_BENCH_PARALLEL
#include <oneapi/tbb/global_control.h>

#include <execution>
#include <mindist/parallel.hpp>
#include <numeric>
#endif

namespace {

using mindist::Integer;
using mindist::Sequence;
using mindist_bench::Input;
using mindist_bench::kX;
using mindist_bench::kY;

// The sequence `input` makes for `n`, made on first use. Random interleaving runs the benchmarks
// in any order, so every one is kept; the counts double, so the inputs of all counts take about
// twice the memory of the largest.
const std::vector<Integer>& Cached(const Input& input, Integer n) {
  static std::map<std::pair<std::string, Integer>, std::vector<Integer>> cache;
  auto [it, made] = cache.try_emplace({input.name, n});
  if (made) it->second = input.make(n);
  return it->second;
}

// Whether some search gave another result than minDistOnePass, which makes the run fail: set by
// the benchmarks, read by main once they have run.
bool mismatched = false;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

// Registers input/contender/n: `search` over the first n positions of `input`'s sequence, on at
// most `threads` threads when that is not zero. A search (not a read, `is_search` false) must
// first give what minDistOnePass gives, or the benchmark stops with an error: the times compare
// the same result got other ways.
void Register(const Input& input, const std::string& contender, Integer n, int threads,
              bool is_search, std::function<Integer(Sequence arr)> search) {
  auto run = [input, n, threads, is_search, search = std::move(search)](benchmark::State& state) {
    const Sequence arr = Cached(input, n);
#if MINDIST_BENCH_PARALLEL
    // Each benchmark sets its own limit; none is in force outside them.
    std::optional<tbb::global_control> limit;
    if (threads > 0) {
      limit.emplace(tbb::global_control::max_allowed_parallelism,
                    static_cast<std::size_t>(threads));
    }
#else
    (void)threads;
#endif
    if (is_search && search(arr) != mindist::minDistOnePass(arr, n, kX, kY)) {
      mismatched = true;
      state.SkipWithError("the result differs from minDistOnePass's");
      return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(search(arr));
    state.SetBytesProcessed(state.iterations() * n * static_cast<Integer>(sizeof(Integer)));
  };
  benchmark::RegisterBenchmark(
      (std::string(input.name) + "/" + contender + "/" + std::to_string(n)).c_str(), run)
      ->UseRealTime();
}

// minDistOnePass over the first `n` positions fed to a Stream `piece` elements at a time (`n` is
// a multiple of `piece`).
Integer StreamInPieces(Sequence arr, Integer piece) {
  mindist::Stream stream(kX, kY);
  for (std::size_t begin = 0; begin < arr.size(); begin += static_cast<std::size_t>(piece)) {
    stream.append(arr.subspan(begin, static_cast<std::size_t>(piece)));
  }
  return stream.answer();
}

}  // namespace

int main(int argc, char** argv) {
  const Integer largest = mindist_bench::TakeLargestCount(argc, argv);
  const std::vector<Integer> summary_counts = {Integer{1} << 10, Integer{1} << 16, Integer{1} << 20,
                                               largest};
#if MINDIST_BENCH_PARALLEL
  // For the report: the count of bytes from which the parallel search cuts the sequence.
  benchmark::AddCustomContext("mindist_split_bytes",
                              std::to_string(mindist::internal::kSplitBytes));
#endif
  for (const Input& input : mindist_bench::kOnePassInputs) {
    for (Integer n = 1 << 6; n <= largest; n *= 2) {
      Register(input, "minDistOnePass", n, 0, true,
               [n](Sequence arr) { return mindist::minDistOnePass(arr, n, kX, kY); });
#if MINDIST_BENCH_PARALLEL
      for (const int threads : {2, 4, 8, 15}) {
        Register(input, "par_" + std::to_string(threads), n, threads, true, [n](Sequence arr) {
          return mindist::minDistOnePass(std::execution::par, arr, n, kX, kY);
        });
      }
#endif
    }
    for (const Integer piece : {4096, 64}) {
      Register(input, "stream_" + std::to_string(piece), largest, 0, true,
               [piece](Sequence arr) { return StreamInPieces(arr, piece); });
    }
    for (const Integer n : summary_counts) {
      Register(input, "summarize", n, 0, true, [n](Sequence arr) {
        return answer(mindist::summarize(arr.first(static_cast<std::size_t>(n)), kX, kY));
      });
    }
  }
#if MINDIST_BENCH_PARALLEL
  // The read is the same on every input: registered on the random values only.
  for (Integer n = 1 << 6; n <= largest; n *= 2) {
    for (const int threads : {1, 2, 4, 8, 15}) {
      Register(mindist_bench::kOnePassInputs[0], "reduce_par_" + std::to_string(threads), n,
               threads, false, [n](Sequence arr) {
                 return std::reduce(std::execution::par, arr.begin(), arr.begin() + n, Integer{0},
                                    std::bit_or<>());
               });
    }
  }
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return mismatched ? 1 : 0;
}
