/*
 * Checks the report text byte for byte: each table row's numbers pass through Report, and the
 * string must equal the wanted sentence, so even a trailing newline fails.
 */
#include "report.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>

namespace {

using mindist::Integer;

// Runs WriteReport into a temporary file and returns exactly the bytes it wrote, read back.
std::string Report(Integer x, Integer y, Integer distance) {
  std::FILE* out = std::tmpfile();
  // This marker matches no wanted sentence, so a failed open shows up as a mismatch.
  if (out == nullptr) return "<tmpfile failed>";
  mindist::WriteReport(out, x, y, distance);
  std::string text;
  // A stream must be repositioned between writing and reading; this also returns to the first
  // byte.
  std::rewind(out);
  // An int keeps EOF distinct from every byte value.
  for (int c = 0; (c = std::fgetc(out)) != EOF;) text.push_back(static_cast<char>(c));
  (void)std::fclose(out);
  return text;
}

TEST(WriteReport, Sentences) {
  // At 20 characters with its sign, this is the longest Integer to print.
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
