// The searches that report a count past the end instead of stopping the process
// (<mindist/search.h>, mindist_try_min_dist), built on the compiled interface alone.
#include <mindist/search.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <mindist/search.hpp>
#include <type_traits>

namespace {

using mindist::Integer;

template <class E>
int Try(bool one_pass, const void* data, std::size_t length, Integer n, Integer x, Integer y,
        Integer* result) noexcept {
  using Functions = mindist::internal::CSearches<sizeof(E), std::is_signed_v<E>>;
  const auto* arr = static_cast<const E*>(data);
  // The searches stop exactly where a pair-by-pair scan of the first n positions would need
  // position `length`: as the earlier position of a pair when n > length + 1, and as the later
  // one when n == length + 1 and some element holds x or y, whose partner is then looked for
  // there. Any other count past the end gives MINDIST_MAX_INT.
  if (n > 0 && static_cast<std::size_t>(n) > length) {
    if (static_cast<std::size_t>(n) - length > 1) return MINDIST_INDEX_OUT_OF_RANGE;
    const mindist_summary whole = Functions::kSummarize(arr, length, x, y);
    if (whole.first_x != MINDIST_MAX_INT || whole.first_y != MINDIST_MAX_INT) {
      return MINDIST_INDEX_OUT_OF_RANGE;
    }
    *result = MINDIST_MAX_INT;
    return MINDIST_DONE;
  }
  *result = (one_pass ? Functions::kOnePass : Functions::kMinDist)(arr, length, n, x, y);
  return MINDIST_DONE;
}

// Try of each element type, in the order of the enumerators of mindist_element_type.
using TryFunction = int (*)(bool, const void*, std::size_t, Integer, Integer, Integer,
                            Integer*) noexcept;
constexpr std::array<TryFunction, 8> kTries = {
    Try<std::int8_t>,  Try<std::uint8_t>,  Try<std::int16_t>, Try<std::uint16_t>,
    Try<std::int32_t>, Try<std::uint32_t>, Try<std::int64_t>, Try<std::uint64_t>};
static_assert(MINDIST_UINT64 == kTries.size() - 1);

int TryOfType(mindist_element_type type, bool one_pass, const void* arr, std::size_t length,
              Integer n, Integer x, Integer y, Integer* result) noexcept {
  const auto index = static_cast<std::size_t>(type);
  if (index >= kTries.size()) return MINDIST_UNKNOWN_ELEMENT_TYPE;
  // Checked above; at() would bring in the C++ run-time library's exception.
  // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-constant-array-index)
  return kTries[index](one_pass, arr, length, n, x, y, result);
}

}  // namespace

extern "C" {
int mindist_try_min_dist(mindist_element_type type, const void* arr, std::size_t length, Integer n,
                         Integer x, Integer y, Integer* result) noexcept {
  return TryOfType(type, false, arr, length, n, x, y, result);
}
int mindist_try_min_dist_one_pass(mindist_element_type type, const void* arr, std::size_t length,
                                  Integer n, Integer x, Integer y, Integer* result) noexcept {
  return TryOfType(type, true, arr, length, n, x, y, result);
}
}  // extern "C"
