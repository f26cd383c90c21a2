// The element types the searches take, for typed tests: every signed and unsigned integer of 8 to
// 64 bits, named i8 to u64 in the tests' names; and the signed ones alone, the types the scans of
// each width take (an unsigned sequence is scanned as the signed elements of the same bits).
#ifndef MINDIST_TESTS_ELEMENT_TYPES_HPP_
#define MINDIST_TESTS_ELEMENT_TYPES_HPP_

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>

namespace mindist_test {

using ElementTypes = testing::Types<std::int8_t, std::uint8_t, std::int16_t, std::uint16_t,
                                    std::int32_t, std::uint32_t, std::int64_t, std::uint64_t>;
using ScanElementTypes = testing::Types<std::int8_t, std::int16_t, std::int32_t, std::int64_t>;

// The third argument of TYPED_TEST_SUITE: "i8" for std::int8_t, "u64" for std::uint64_t.
struct TypeName {
  template <class T>
  static std::string GetName(int /*index*/) {
    // Appended rather than `"i" + std::to_string(...)`, which g++ 12 at -O3 warns of as an
    // overlapping copy (-Wrestrict) that cannot happen.
    std::string name = std::is_signed_v<T> ? "i" : "u";
    name += std::to_string(8 * sizeof(T));
    return name;
  }
};

}  // namespace mindist_test

#endif  // MINDIST_TESTS_ELEMENT_TYPES_HPP_
