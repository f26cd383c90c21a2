// The second yardstick: the literal pairwise loop on a plain pointer, unchecked. On x86-64 it is
// built for x86-64-v3, by clang where it is installed, to show what the naive loop gets from the
// compiler alone.
#include "literal.hpp"

namespace mindist_bench {

// Built a second time with MINDIST_LITERAL_NATIVE, for the building CPU, under the other name.
#if defined(MINDIST_LITERAL_NATIVE)
std::int64_t LiteralMinDistNative(const std::int64_t* arr, std::int64_t n, std::int64_t x,
                                  std::int64_t y) noexcept {
#else
std::int64_t LiteralMinDist(const std::int64_t* arr, std::int64_t n, std::int64_t x,
                            std::int64_t y) noexcept {
#endif
  // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic): the loop as written.
  return LiteralPairwise([arr](std::int64_t pos) { return arr[pos]; }, n, x, y);
}

}  // namespace mindist_bench
