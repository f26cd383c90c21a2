// Benchmarks of every kernel of the search beside two yardsticks, on the same inputs: the literal
// pairwise loop with every read checked (literal_checked.hpp), and the same loop unchecked, built
// for x86-64-v3 on x86-64 (literal.cpp). G pairs/s is reported only for the worst cases, where
// every pair is compared; elsewhere the kernels skip earlier positions that hold neither value.
//
// The one-pass search and its kernels run beside the literal one-pass loop and a plain read of the
// same sequence, both built like the literal pairwise loop (literal_one_pass.cpp), from 2^10 to
// 2^24 positions; with --mindist_largest also at 2^26 (512 MiB), which is slow to set up. The
// Width/ benchmarks run the searches of every element width beside a plain read of the same
// bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <mindist/search.hpp>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "inputs.hpp"
#include "kernels.hpp"
#include "literal.hpp"
#include "literal_checked.hpp"
#include "literal_one_pass.hpp"

namespace {

using mindist::Integer;
using mindist::Sequence;

using mindist_bench::Alternating;
using mindist_bench::Input;
using mindist_bench::kX;
using mindist_bench::kY;
using mindist_bench::LastDiffers;
using mindist_bench::NoMatch;
using mindist_bench::Random;

struct Contender {
  std::string name;
  std::function<Integer(Sequence arr, Integer n)> search;
  Integer largest_n;  // the slow yardsticks stop early
};

// Whether this CPU can run the unchecked literal yardstick, which on x86-64 is built for x86-64-v3.
bool LiteralRunsHere() {
#if defined(MINDIST_LITERAL_NEEDS_X86_64_V3)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2") &&
         __builtin_cpu_supports("fma");
#else
  return true;
#endif
}

std::vector<Contender> Contenders() {
  std::vector<Contender> contenders;
  // The library's entry, which picks a kernel for each call.
  contenders.push_back({"minDist",
                        [](Sequence arr, Integer n) { return mindist::minDist(arr, n, kX, kY); },
                        Integer{1} << 16});
  for (const mindist::internal::Kernel& kernel : mindist::internal::Kernels()) {
    if (!kernel.supported()) continue;
    contenders.push_back({std::data(kernel.name),
                          [scan = kernel.i64.scan](Sequence arr, Integer n) {
                            return mindist::internal::MinDistWith<Integer>(scan, arr, n, kX, kY);
                          },
                          Integer{1} << 16});
  }
  contenders.push_back(
      {"literal_checked",
       [](Sequence arr, Integer n) { return mindist_bench::LiteralCheckedMinDist(arr, n, kX, kY); },
       Integer{1} << 14});
  if (LiteralRunsHere()) {
    contenders.push_back({MINDIST_LITERAL_NAME,
                          [](Sequence arr, Integer n) {
                            return mindist_bench::LiteralMinDist(arr.data(), n, kX, kY);
                          },
                          Integer{1} << 14});
  }
#if defined(MINDIST_LITERAL_NATIVE_NAME)
  contenders.push_back({MINDIST_LITERAL_NATIVE_NAME,
                        [](Sequence arr, Integer n) {
                          return mindist_bench::LiteralMinDistNative(arr.data(), n, kX, kY);
                        },
                        Integer{1} << 14});
#endif
  return contenders;
}

// The one-pass search, its kernels and its yardsticks, each for sequences of any length.
std::vector<Contender> OnePassContenders() {
  std::vector<Contender> contenders;
  contenders.push_back(
      {"minDistOnePass",
       [](Sequence arr, Integer n) { return mindist::minDistOnePass(arr, n, kX, kY); }, 0});
  for (const mindist::internal::Kernel& kernel : mindist::internal::Kernels()) {
    if (!kernel.supported()) continue;
    contenders.push_back({std::string("one_pass_") + std::data(kernel.name),
                          [one_pass = kernel.i64.one_pass](Sequence arr, Integer n) {
                            return mindist::internal::MinDistWith<Integer>(one_pass, arr, n, kX,
                                                                           kY);
                          },
                          0});
  }
  if (LiteralRunsHere()) {
    // literal_<compiler>[_v3] becomes literal_one_pass_<compiler>[_v3].
    const std::string name = "literal_one_pass_" + std::string(MINDIST_LITERAL_NAME).substr(8);
    contenders.push_back({name,
                          [](Sequence arr, Integer n) {
                            return mindist_bench::LiteralOnePass(arr.data(), n, kX, kY);
                          },
                          0});
    contenders.push_back(
        {"read_limit",
         [](Sequence arr, Integer n) { return mindist_bench::ReadAll(arr.data(), n); }, 0});
  }
  return contenders;
}

// Counts of the short sequences for minDist's kernels: from below the vector kernels' shortest
// counts up to where they are faster on every input.
constexpr std::array<Integer, 12> kShortCounts = {8, 12, 16, 24, 32, 40, 48, 56, 64, 80, 96, 128};

// The same for minDistOnePass, whose vector kernel pays off sooner.
constexpr std::array<Integer, 12> kShortOnePassCounts = {8,  12, 16, 24, 32,  40,
                                                         48, 64, 80, 96, 128, 256};

constexpr std::size_t kLineBytes = 64;

// `values` copied into `storage`, which has kLineBytes more bytes than they need, from its first
// element at the start of a kLineBytes line.
template <class T>
std::span<const T> AtLineStart(std::vector<T>& storage, const std::vector<T>& values) {
  void* start = storage.data();
  std::size_t space = storage.size() * sizeof(T);
  std::align(kLineBytes, values.size() * sizeof(T), start, space);
  T* const first = static_cast<T*>(start);
  std::copy(values.begin(), values.end(), first);
  return {first, values.size()};
}

void Register(const std::string& input, std::vector<Integer> (*make)(Integer),
              const Contender& contender, Integer n, bool every_pair) {
  auto run = [make, search = contender.search, n, every_pair](benchmark::State& state) {
    const std::vector<Integer> arr = make(n);
    for (auto _ : state) benchmark::DoNotOptimize(search(arr, n));
    if (every_pair) {
      const double pairs = static_cast<double>(n) * static_cast<double>(n - 1) / 2;
      state.counters["pairs/s"] = benchmark::Counter(
          pairs * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    }
  };
  benchmark::RegisterBenchmark((input + "/" + contender.name + "/" + std::to_string(n)).c_str(),
                               run);
}

// The one-pass search from 2^10 positions up to `largest`, in steps of four, and at short counts
// around its threshold; `min_dist` beside it where its pair-by-pair scan is quick enough (its
// other runs on these inputs are registered with the pairwise ones).
void RegisterOnePass(Integer largest, const Contender& min_dist) {
  for (const Input& input : mindist_bench::kOnePassInputs) {
    for (const Contender& c : OnePassContenders()) {
      for (Integer n = 1 << 10; n <= largest; n *= 4) Register(input.name, input.make, c, n, false);
      if (c.name.starts_with("literal") || c.name == "read_limit") continue;
      for (const Integer n : kShortOnePassCounts) Register(input.name, input.make, c, n, false);
    }
    if (input.make != Alternating) Register(input.name, input.make, min_dist, 1024, false);
  }
}

// Each element width through the C++ templates, as a caller of the library runs them: the one
// pass at 2^14 positions (and each kernel's there) and at `largest`, each beside a plain read of
// the same bytes, and pair by pair on 4096 alternating values. The sequences hold the same values
// as the Integer ones, in T. Its loops over inputs, kernels and counts each register benchmarks,
// which reads best as one.
template <class T>
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
void RegisterWidth(const std::string& width, Integer largest) {
  auto narrowed = [](const std::vector<Integer>& values) {
    std::vector<T> arr(values.size());
    for (std::size_t i = 0; i < arr.size(); ++i) arr[i] = static_cast<T>(values[i]);
    return arr;
  };
  for (const Input& input : mindist_bench::kWidthInputs) {
    for (const Integer n : {Integer{1} << 14, largest}) {
      const std::string suffix = "_" + width + "/" + std::to_string(n);
      benchmark::RegisterBenchmark(
          ("Width/" + std::string(input.name) + "/one_pass" + suffix).c_str(),
          [make = input.make, narrowed, n](benchmark::State& state) {
            const std::vector<T> arr = narrowed(make(n));
            for (auto _ : state) benchmark::DoNotOptimize(mindist::minDistOnePass(arr, n, kX, kY));
            state.SetBytesProcessed(state.iterations() * n * static_cast<Integer>(sizeof(T)));
          });
      // Each kernel's one pass of this width, in cache.
      for (const mindist::internal::Kernel& kernel : mindist::internal::Kernels()) {
        if (!kernel.supported() || n != Integer{1} << 14) continue;
        benchmark::RegisterBenchmark(
            ("Width/" + std::string(input.name) + "/one_pass_" + std::data(kernel.name) + suffix)
                .c_str(),
            [make = input.make, narrowed, n,
             one_pass = kernel.scans<T>().one_pass](benchmark::State& state) {
              const std::vector<T> arr = narrowed(make(n));
              for (auto _ : state) {
                benchmark::DoNotOptimize(mindist::internal::MinDistWith<T>(
                    one_pass, std::span<const T>(arr), n, kX, kY));
              }
              state.SetBytesProcessed(state.iterations() * n * static_cast<Integer>(sizeof(T)));
            });
      }
      if (!LiteralRunsHere()) continue;
      benchmark::RegisterBenchmark(
          ("Width/" + std::string(input.name) + "/read" + suffix).c_str(),
          [make = input.make, narrowed, n](benchmark::State& state) {
            const std::vector<T> arr = narrowed(make(n));
            // The same bytes, read as 64-bit words.
            const Integer words = n * static_cast<Integer>(sizeof(T)) / 8;
            const auto* data = reinterpret_cast<const std::int64_t*>(  // NOLINT
                arr.data());
            for (auto _ : state) benchmark::DoNotOptimize(mindist_bench::ReadAll(data, words));
            state.SetBytesProcessed(state.iterations() * n * static_cast<Integer>(sizeof(T)));
          });
    }
  }
  // Short counts, around the kernels' shortest counts: the public searches, which pick a kernel
  // for each count, and each kernel's scans of this width, each called straight from the loop.
  // Each sequence starts a 64-byte line: at these counts the time depends on where the data
  // starts in a line by up to 1.5 times, so every search here is timed on data placed alike.
  for (const Input& input : mindist_bench::kOnePassInputs) {
    auto register_short = [&input, &width, narrowed](const std::string& what, const auto& counts,
                                                     auto search) {
      for (const Integer n : counts) {
        std::string name = "Width/";
        name += input.name;
        name += "/";
        name += what;
        name += width;
        name += "/";
        name += std::to_string(n);
        benchmark::RegisterBenchmark(
            name.c_str(), [make = input.make, narrowed, n, search](benchmark::State& state) {
              const std::vector<T> values = narrowed(make(n));
              std::vector<T> storage(values.size() + kLineBytes / sizeof(T));
              const std::span<const T> arr = AtLineStart(storage, values);
              for (auto _ : state) benchmark::DoNotOptimize(search(arr, n));
            });
      }
    };
    register_short("short_scan_minDist_", kShortCounts, [](std::span<const T> arr, Integer n) {
      return mindist::minDist(arr, n, kX, kY);
    });
    register_short(
        "short_one_pass_minDistOnePass_", kShortOnePassCounts,
        [](std::span<const T> arr, Integer n) { return mindist::minDistOnePass(arr, n, kX, kY); });
    for (const mindist::internal::Kernel& kernel : mindist::internal::Kernels()) {
      if (!kernel.supported()) continue;
      const auto& scans = kernel.scans<T>();
      for (const auto& [what, scan, counts] :
           {std::tuple{"short_scan_", scans.scan, kShortCounts},
            std::tuple{"short_one_pass_", scans.one_pass, kShortOnePassCounts}}) {
        register_short(what + std::string(std::data(kernel.name)) + "_", counts,
                       [chosen = scan](std::span<const T> arr, Integer n) {
                         return mindist::internal::MinDistWith<T>(chosen, arr, n, kX, kY);
                       });
      }
    }
  }
  benchmark::RegisterBenchmark(
      ("Width/WorstAlternating/pairs_" + width + "/4096").c_str(),
      [narrowed](benchmark::State& state) {
        constexpr Integer kN = 4096;
        const std::vector<T> arr = narrowed(Alternating(kN));
        for (auto _ : state) benchmark::DoNotOptimize(mindist::minDist(arr, kN, kX, kY));
        const double pairs = static_cast<double>(kN) * static_cast<double>(kN - 1) / 2;
        state.counters["pairs/s"] = benchmark::Counter(
            pairs * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
      });
}

// For the report: the kernels this CPU runs, the one the searches chose, and each kernel's
// shortest counts of int64, the width of the report's tables of them.
void AddKernelContext() {
  std::string supported;
  for (const mindist::internal::Kernel& kernel : mindist::internal::Kernels()) {
    if (!kernel.supported()) continue;
    supported += (supported.empty() ? "" : " ") + std::string(std::data(kernel.name));
    benchmark::AddCustomContext(std::string("mindist_shortest_scan_") + std::data(kernel.name),
                                std::to_string(kernel.i64.shortest_scan));
    benchmark::AddCustomContext(std::string("mindist_shortest_one_pass_") + std::data(kernel.name),
                                std::to_string(kernel.i64.shortest_one_pass));
  }
  benchmark::AddCustomContext("mindist_kernels", supported);
  benchmark::AddCustomContext("mindist_chosen", std::data(mindist::internal::ChosenKernel().name));
}

}  // namespace

int main(int argc, char** argv) {
  const Integer largest_one_pass = mindist_bench::TakeLargestCount(argc, argv);
  const std::vector<Contender> contenders = Contenders();
  AddKernelContext();
  for (const Contender& c : contenders) {
    Register(
        "BuiltInTable",
        [](Integer) -> std::vector<Integer> { return {3, 5, 4, 2, 6, 5, 6, 6, 5, 4, 8, 3}; }, c, 12,
        false);
  }
  for (const Input& input :
       {Input{"WorstAlternating", Alternating}, Input{"WorstLastDiffers", LastDiffers}}) {
    for (const Contender& c : contenders) {
      for (Integer n = 1 << 8; n <= c.largest_n; n *= 2)
        Register(input.name, input.make, c, n, true);
    }
  }
  for (const Input& input : {Input{"Random0to15", Random}, Input{"NoMatch", NoMatch}}) {
    for (const Contender& c : contenders) {
      for (const Integer n : {4096, 16384}) Register(input.name, input.make, c, n, false);
    }
  }
  // Short sequences, around the count from which minDist hands the search to the vector kernel:
  // the worst and the random inputs, for the library's entry and each kernel.
  for (const Input& input :
       {Input{"WorstAlternating", Alternating}, Input{"WorstLastDiffers", LastDiffers},
        Input{"Random0to15", Random}}) {
    const bool every_pair = input.make != Random;
    for (const Contender& c : contenders) {
      if (c.name.starts_with("literal")) continue;
      for (const Integer n : kShortCounts) Register(input.name, input.make, c, n, every_pair);
    }
  }
  RegisterOnePass(largest_one_pass, contenders.front());
  RegisterWidth<std::int8_t>("i8", largest_one_pass);
  RegisterWidth<std::int16_t>("i16", largest_one_pass);
  RegisterWidth<std::int32_t>("i32", largest_one_pass);
  RegisterWidth<std::int64_t>("i64", largest_one_pass);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
