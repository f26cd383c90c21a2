// The compiled interface of <mindist/search.h>, and the braced-list forms of the C++ searches.
#include <gtest/gtest.h>
#include <mindist/search.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <mindist/search.hpp>
#include <string>
#include <utility>
#include <vector>

#include "oracle.hpp"

namespace {

using mindist::Integer;
using mindist::MaxInt;
using mindist::Sequence;

static_assert(MINDIST_MAX_INT == MaxInt);

using CSearch = Integer (*)(const Integer* arr, std::size_t length, Integer n, Integer x,
                            Integer y) noexcept;
const struct {
  const char* name;
  CSearch search;
} kCSearches[] = {
    {"mindist_min_dist", mindist_min_dist},
    {"mindist_min_dist_one_pass", mindist_min_dist_one_pass},
};

// 320 positions: 3 at 1, 6 at 3 and at 300, past the counts from which the searches hand over to
// the vector kernels; 1 elsewhere.
std::vector<Integer> Backing() {
  std::vector<Integer> arr(320, 1);
  arr[1] = 3;
  arr[3] = 6;
  arr[300] = 6;
  return arr;
}

// Each C function answers as the oracle does for the sequence its pointer and length give.
TEST(CInterface, MatchesTheOracle) {
  const std::vector<Integer> backing = Backing();
  const struct {
    const char* name;
    std::size_t offset;
    std::size_t length;
    Integer n;
    Integer x;
    Integer y;
  } kCases[] = {
      {"whole short sequence", 0, 8, 8, 3, 6},
      {"pair order reversed", 0, 8, 8, 6, 3},
      {"count shorter than the length", 0, 8, 3, 3, 6},
      {"pointer past the first match", 2, 8, 8, 3, 6},
      {"length cuts off the partner", 0, 3, 3, 3, 6},
      {"count one past the end, values absent", 0, 8, 9, 4, 5},
      {"count of zero", 0, 8, 0, 3, 6},
      {"negative count", 0, 8, -5, 3, 6},
      {"long enough for the vector kernels", 0, backing.size(),
       static_cast<Integer>(backing.size()), 3, 6},
      {"vector kernels, from a pointer past the start", 4, backing.size() - 4,
       static_cast<Integer>(backing.size() - 4), 1, 6},
      {"equal values", 0, backing.size(), static_cast<Integer>(backing.size()), 6, 6},
  };
  for (const auto& c : kCases) {
    const Sequence arr = Sequence(backing).subspan(c.offset, c.length);
    const Integer want =
        mindist_test::OracleMinDist(arr, std::min(c.n, static_cast<Integer>(c.length)), c.x, c.y);
    for (const auto& s : kCSearches) {
      EXPECT_EQ(s.search(arr.data(), c.length, c.n, c.x, c.y), want) << s.name << ": " << c.name;
    }
  }
  // No element can be read, so no pointer is needed.
  for (const auto& s : kCSearches) {
    EXPECT_EQ(s.search(nullptr, 0, 0, 3, 6), MaxInt) << s.name << ", null";
    EXPECT_EQ(s.search(nullptr, 0, 1, 3, 6), MaxInt) << s.name << ", null, count one past the end";
  }
}

// A length above MaxInt, such as SIZE_MAX for a length not known, is served: only arr[0 .. n) is
// read, and no count passes such a length. Where size_t is narrower than Integer, SIZE_MAX is no
// more than MaxInt and is served alike.
TEST(CInterface, ServesLengthsAboveMaxInt) {
  const std::vector<Integer> backing = Backing();
  std::vector<std::size_t> lengths = {SIZE_MAX};
  if constexpr (SIZE_MAX > static_cast<std::uint64_t>(MaxInt)) {
    lengths.push_back(static_cast<std::size_t>(MaxInt));
    lengths.push_back(static_cast<std::size_t>(MaxInt) + 1);
  }
  for (const std::size_t length : lengths) {
    for (const Integer n :
         {Integer{-1}, Integer{0}, Integer{2}, Integer{8}, static_cast<Integer>(backing.size())}) {
      const Integer want = mindist_test::OracleMinDist(backing, n, 3, 6);
      for (const auto& s : kCSearches) {
        EXPECT_EQ(s.search(backing.data(), length, n, 3, 6), want)
            << s.name << ", length " << length << ", n " << n;
      }
    }
  }
}

// The try forms report a count past the end exactly where the literal scan would read past it,
// and otherwise give the search's result; another element type is named by its enumerator.
TEST(CInterface, TryFormsReportTheStopInsteadOfStopping) {
  const Integer backing[] = {3, 6, 1, 1, 6};
  const std::int8_t bytes[] = {3, 6, 1, 1, 6};
  using Try = int (*)(mindist_element_type, const void*, std::size_t, Integer, Integer, Integer,
                      Integer*) noexcept;
  const struct {
    const char* name;
    Try search;
  } kTries[] = {{"mindist_try_min_dist", mindist_try_min_dist},
                {"mindist_try_min_dist_one_pass", mindist_try_min_dist_one_pass}};
  for (const auto& t : kTries) {
    for (std::size_t length = 0; length <= std::size(backing); ++length) {
      const Sequence arr = Sequence(backing).first(length);
      for (Integer n = -1; n <= static_cast<Integer>(length) + 3; ++n) {
        for (const auto& [x, y] :
             {std::pair<Integer, Integer>{3, 6}, {1, 1}, {7, 8}, {6, 200}, {9, 1}}) {
          Integer result = -1;
          const int outcome = t.search(MINDIST_INT64, arr.data(), length, n, x, y, &result);
          Integer narrow = -1;
          EXPECT_EQ(t.search(MINDIST_INT8, bytes, length, n, x, y, &narrow), outcome) << t.name;
          if (mindist_test::OracleReadsPastTheEnd(arr, n, x, y)) {
            EXPECT_EQ(outcome, MINDIST_INDEX_OUT_OF_RANGE) << t.name << " n=" << n;
            EXPECT_EQ(result, -1) << t.name;
          } else {
            const Integer want =
                mindist_test::OracleMinDist(arr, std::min(n, static_cast<Integer>(length)), x, y);
            EXPECT_EQ(outcome, MINDIST_DONE) << t.name << " n=" << n;
            EXPECT_EQ(result, want) << t.name << " n=" << n;
            EXPECT_EQ(narrow, want) << t.name << " n=" << n;
          }
        }
      }
    }
  }
}

// A braced list is the Sequence of its elements, with its size as the length.
TEST(BracedList, SearchesTheList) {
  using Search =
      Integer (*)(std::initializer_list<Integer> arr, Integer n, Integer x, Integer y) noexcept;
  const struct {
    const char* name;
    Search search;
  } kSearches[] = {{"minDist", mindist::minDist}, {"minDistOnePass", mindist::minDistOnePass}};
  for (const auto& s : kSearches) {
    EXPECT_EQ(s.search({3, 5, 4, 2, 6, 5, 6, 6, 5, 4, 8, 3}, 12, 3, 6), 4) << s.name;
    EXPECT_EQ(s.search({3, 5, 4, 2, 6, 5, 6, 6, 5, 4, 8, 3}, 12, 5, 5), 3) << s.name;
    EXPECT_EQ(s.search({-1, 7, -1, -5}, 4, -1, -5), 1) << s.name;
    EXPECT_EQ(s.search({3, 6}, 1, 3, 6), MaxInt) << s.name;
    EXPECT_EQ(s.search({}, 0, 3, 6), MaxInt) << s.name;
  }
  // Called directly, as users write it: overload resolution takes the list, not a Sequence.
  EXPECT_EQ(mindist::minDist({3, 5, 4, 2}, 4, 3, 4), 2);
  EXPECT_EQ(mindist::minDistOnePass({3, 5, 4, 2}, 4, 3, 4), 2);
}

// The stop past the end comes from the C functions themselves, with the same message, and reaches
// a braced list's length.
TEST(CInterfaceDeathTest, ReadPastTheEndStopsTheProcess) {
  // Partners past the length, which an unchecked read would find instead of stopping.
  const Integer backing[] = {3, 6, 6, 3};
  for (const auto& s : kCSearches) {
    EXPECT_DEATH((void)s.search(backing, 2, 3, 3, 6), "index out of range: position 2, length 2")
        << s.name;
    EXPECT_DEATH((void)s.search(backing, 1, 2, 6, 3), "index out of range: position 1, length 1")
        << s.name;
    EXPECT_DEATH((void)s.search(nullptr, 0, 2, 3, 6), "index out of range: position 0, length 0")
        << s.name << ", null";
  }
  // Where size_t is narrower than Integer, a count can pass SIZE_MAX, and the stop names it.
  if constexpr (SIZE_MAX < static_cast<std::uint64_t>(MaxInt)) {
    const std::string largest = std::to_string(SIZE_MAX);
    const std::string stop = "index out of range: position " + largest + ", length " + largest;
    for (const auto& s : kCSearches) {
      EXPECT_DEATH((void)s.search(backing, SIZE_MAX, MaxInt, 3, 6), stop) << s.name << ", SIZE_MAX";
    }
  }
  EXPECT_DEATH((void)mindist::minDist({3, 6}, 3, 3, 6), "index out of range: position 2, length 2");
  EXPECT_DEATH((void)mindist::minDistOnePass({3, 6}, 3, 3, 6),
               "index out of range: position 2, length 2");
}

}  // namespace
