// The one-pass yardsticks, compiled on their own like the literal pairwise loop (for x86-64-v3 on
// x86-64). They take plain pointers and include nothing of the library, so the file builds with
// another compiler than the project's.
#ifndef MINDIST_BENCH_LITERAL_ONE_PASS_HPP_
#define MINDIST_BENCH_LITERAL_ONE_PASS_HPP_

#include <cstdint>

namespace mindist_bench {

// The smallest j - i over i < j < n where arr[i], arr[j] hold x and y in either order, or
// INT64_MAX: the one-pass loop as a user would write it. On x86-64 it runs only on CPUs with
// AVX2, BMI2 and FMA.
[[nodiscard]] std::int64_t LiteralOnePass(const std::int64_t* arr, std::int64_t n, std::int64_t x,
                                          std::int64_t y) noexcept;

// Reads every one of the first `n` elements of `arr` and returns their bitwise or: the least any
// search of them must do, as fast as the compiler's vector loop reads memory.
[[nodiscard]] std::int64_t ReadAll(const std::int64_t* arr, std::int64_t n) noexcept;

}  // namespace mindist_bench

#endif  // MINDIST_BENCH_LITERAL_ONE_PASS_HPP_
