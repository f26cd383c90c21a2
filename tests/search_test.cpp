#include "search.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using mindist::Integer;
using mindist::MaxInt;
using mindist::minDist;

constexpr Integer kMin = std::numeric_limits<Integer>::min();

// The program's built-in table: 3 at positions 0 and 11, 6 at 4, 6 and 7, 5 at 1, 5 and 8.
const std::vector<Integer> kTable = {3, 5, 4, 2, 6, 5, 6, 6, 5, 4, 8, 3};

struct Case {
  const char* name;
  std::vector<Integer> arr;
  Integer n;
  Integer x;
  Integer y;
  Integer want;
};

TEST(MinDist, Cases) {
  const Case kCases[] = {
      {"built-in query", kTable, 12, 3, 6, 4},
      {"order of the pair does not matter", kTable, 12, 6, 3, 4},
      {"equal values: smallest gap between two places", kTable, 12, 5, 5, 3},
      {"equal values occurring once", kTable, 12, 8, 8, MaxInt},
      {"one value absent", kTable, 12, 3, 7, MaxInt},
      {"both values absent", kTable, 12, 0, 1, MaxInt},
      {"count shorter than the table", kTable, 5, 3, 6, 4},
      {"count cuts off the only partner", kTable, 4, 3, 6, MaxInt},
      {"count hides a closer pair", kTable, 11, 8, 3, 10},
      {"whole table finds that closer pair", kTable, 12, 8, 3, 1},
      {"pair ending at the last counted position", {6, 0, 0, 3}, 4, 3, 6, 3},
      {"count of zero", kTable, 0, 3, 6, MaxInt},
      {"count of one", {3, 3}, 1, 3, 3, MaxInt},
      {"negative count", kTable, -1, 3, 6, MaxInt},
      {"most negative count", kTable, kMin, 3, 6, MaxInt},
      {"empty sequence", {}, 0, 3, 6, MaxInt},
      {"negative values", {-1, 7, -1, -5}, 4, -1, -5, 1},
      {"adjacent values give 1, never 0", {3, 6}, 2, 3, 6, 1},
      {"adjacent equal values", {2, 2}, 2, 2, 2, 1},
      {"extreme values", {MaxInt, 0, kMin, MaxInt}, 4, kMin, MaxInt, 1},
      {"value that equals the no-pair answer", {MaxInt, 5, 5, MaxInt}, 4, MaxInt, MaxInt, 3},
      {"later pair closer than the first found", {3, 0, 0, 6, 3}, 5, 3, 6, 1},
      // Nothing holds either value, so no partner is looked for past the end.
      {"count one past the end, values absent", {1, 2}, 3, 3, 4, MaxInt},
      {"count one past the end of an empty sequence", {}, 1, 3, 4, MaxInt},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(minDist(c.arr, c.n, c.x, c.y), c.want) << c.name;
  }
}

TEST(Abs, Values) {
  static_assert(mindist::Abs(-5) == 5);
  static_assert(mindist::Abs(0) == 0);
  static_assert(mindist::Abs(7) == 7);
  static_assert(mindist::Abs(kMin + 1) == MaxInt);
  static_assert(mindist::Abs(MaxInt) == MaxInt);
}

TEST(MinDistDeathTest, ReadPastTheEndStopsTheProcess) {
  // Each backing array holds partners beyond the sequence handed over, so an unchecked read past
  // the end would find them instead of stopping.
  const std::array<Integer, 4> backing = {3, 6, 6, 3};
  const mindist::Sequence two = std::span(backing).first(2);
  const mindist::Sequence one = std::span(backing).first(1);
  const struct {
    const char* name;
    mindist::Sequence arr;
    Integer n;
    Integer x;
    Integer y;
  } kCases[] = {
      {"one past the end, partner sought at the end", two, 3, 3, 6},
      {"one past the end, pair order reversed", two, 3, 6, 3},
      {"one past the end, only the last element matches", two, 3, 6, 9},
      {"one past the end, equal values", one, 2, 3, 3},
      {"two past the end, values absent", two, 4, 0, 1},
      {"empty sequence, two past the end", {}, 2, 0, 1},
      {"far past the end", two, MaxInt, 0, 1},
  };
  for (const auto& c : kCases) {
    const std::string message = "index out of range: position " + std::to_string(c.arr.size()) +
                                ", length " + std::to_string(c.arr.size());
    EXPECT_DEATH((void)minDist(c.arr, c.n, c.x, c.y), message) << c.name;
  }
}

}  // namespace
