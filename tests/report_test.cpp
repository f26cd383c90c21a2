#include "report.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

using mindist::Integer;

// Runs WriteReport into a memory stream and returns exactly the bytes it wrote.
std::string Report(Integer x, Integer y, Integer distance) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&data, &size);
  if (out == nullptr) return "<open_memstream failed>";
  mindist::WriteReport(out, x, y, distance);
  (void)std::fclose(out);
  std::string text(data, size);
  std::free(data);
  return text;
}

TEST(WriteReport, Sentences) {
  constexpr Integer kMin = std::numeric_limits<Integer>::min();
  const struct {
    const char* name;
    Integer x, y, distance;
    const char* want;
  } kCases[] = {
      {"built-in answer", 3, 6, 4, "Minimum distance between 3 and 6 is 4"},
      {"no pair found", 3, 6, mindist::MaxInt,
       "Minimum distance between 3 and 6 is 9223372036854775807"},
      {"negative values", -1, -5, 1, "Minimum distance between -1 and -5 is 1"},
      {"widest numbers", kMin, kMin, kMin,
       "Minimum distance between -9223372036854775808 and -9223372036854775808 is "
       "-9223372036854775808"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Report(c.x, c.y, c.distance), c.want) << c.name;
  }
}

}  // namespace
