// The pairwise loop written out literally, once for the yardsticks of the benchmarks and
// instruction counts: unchecked, compiled on its own (literal.cpp), and with every read checked
// (literal_checked.hpp). It includes nothing of the library, so the unchecked yardstick builds
// with another compiler than the project's.
#ifndef MINDIST_BENCH_LITERAL_HPP_
#define MINDIST_BENCH_LITERAL_HPP_

#include <cstdint>

namespace mindist_bench {

// The smallest j - i over i < j < n where at(i), at(j) hold x and y in either order, or
// INT64_MAX: every pair in order, at(i) read first, at(j) only once at(i) has matched the value
// beside it, with the absolute difference, as a user writes it. `at(pos)` reads position `pos`.
template <typename At>
[[nodiscard]] std::int64_t LiteralPairwise(At at, std::int64_t n, std::int64_t x,
                                           std::int64_t y) noexcept {
  auto abs = [](std::int64_t v) { return v < 0 ? -v : v; };
  std::int64_t min_dist = INT64_MAX;
  for (std::int64_t i = 0; i < n; ++i) {
    for (std::int64_t j = i + 1; j < n; ++j) {
      if ((at(i) == x && at(j) == y) || (at(i) == y && at(j) == x)) {
        const std::int64_t distance = abs(i - j);
        if (distance < min_dist) min_dist = distance;
      }
    }
  }
  return min_dist;
}

// The loop on a plain pointer, unchecked (literal.cpp). On x86-64 it runs only on CPUs with AVX2,
// BMI2 and FMA.
[[nodiscard]] std::int64_t LiteralMinDist(const std::int64_t* arr, std::int64_t n, std::int64_t x,
                                          std::int64_t y) noexcept;

// The same loop built for the CPU that builds the benchmarks (-march=native), where that build
// exists; it runs only on that CPU.
[[nodiscard]] std::int64_t LiteralMinDistNative(const std::int64_t* arr, std::int64_t n,
                                                std::int64_t x, std::int64_t y) noexcept;

}  // namespace mindist_bench

#endif  // MINDIST_BENCH_LITERAL_HPP_
