// The unchecked literal loop, compiled on its own (for x86-64-v3 on x86-64). It takes a plain
// pointer and includes nothing of the library, so the file builds with another compiler than the
// project's.
#ifndef MINDIST_BENCH_LITERAL_HPP_
#define MINDIST_BENCH_LITERAL_HPP_

#include <cstdint>

namespace mindist_bench {

// The smallest j - i over i < j < n where arr[i], arr[j] hold x and y in either order, or
// INT64_MAX. On x86-64 it runs only on CPUs with AVX2, BMI2 and FMA.
[[nodiscard]] std::int64_t LiteralMinDist(const std::int64_t* arr, std::int64_t n, std::int64_t x,
                                          std::int64_t y) noexcept;

// The same loop built for the CPU that builds the benchmarks (-march=native), where that build
// exists; it runs only on that CPU.
[[nodiscard]] std::int64_t LiteralMinDistNative(const std::int64_t* arr, std::int64_t n,
                                                std::int64_t x, std::int64_t y) noexcept;

}  // namespace mindist_bench

#endif  // MINDIST_BENCH_LITERAL_HPP_
