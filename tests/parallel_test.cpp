// minDistOnePass with an execution policy: for every count, from negative ones to past the end,
// and every element type and policy, the answer of the plain minDistOnePass, on sequences long
// enough to be cut into pieces that run on other threads; and the same stops past the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <execution>
#include <mindist/parallel.hpp>
#include <mindist/search.hpp>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "element_types.hpp"

// 1 exactly where the test build runs the parallel algorithms on oneTBB.
static_assert(MINDIST_HAS_PARALLEL_SEARCH == MINDIST_PARALLEL_ON_TBB);

namespace {

using mindist::Integer;
using mindist::MaxInt;
using mindist::internal::kPieceBytes;
using mindist::internal::kSplitBytes;

using Random = std::mt19937_64;

Integer Uniform(Random& rng, Integer low, Integer high) {
  return std::uniform_int_distribution<Integer>(low, high)(rng);
}

// Calls `check(policy, name)` with each standard execution policy.
template <class Check>
void ForEachPolicy(const Check& check) {
  check(std::execution::seq, "seq");
  check(std::execution::par, "par");
  check(std::execution::par_unseq, "par_unseq");
#if defined(__cpp_lib_execution) && __cpp_lib_execution >= 201902L
  check(std::execution::unseq, "unseq");
#endif
}

// Fills `arr` with 1 and places x (3) and y (6) in one of these ways for the count `n`:
//   0: the nearest pair ends at the last position of the count, a piece and a bit apart, and a
//      nearer one right after the count must not be seen;
//   1: a few of each at random positions, the nearest pair often across pieces;
//   2: x alone, at random positions;
//   3: the nearest pair at the first position, and x and y at the very end.
void Fill(Random& rng, std::span<std::int64_t> arr, Integer n, Integer piece, int layout) {
  std::fill(arr.begin(), arr.end(), 1);
  const auto size = std::ssize(arr);
  auto put = [&arr, size](Integer pos, std::int64_t value) {
    if (pos >= 0 && pos < size) arr[static_cast<std::size_t>(pos)] = value;
  };
  switch (layout) {
    case 0:
      put(0, 3);
      put(n - 1, 6);
      put(n - 1 - piece - 3, 3);
      put(n, 3);
      put(n + 1, 6);
      break;
    case 1:
      for (int i = 0; i < 8; ++i) {
        put(Uniform(rng, 0, size - 1), 3);
        put(Uniform(rng, 0, size - 1), 6);
      }
      break;
    case 2:
      for (int i = 0; i < 8; ++i) put(Uniform(rng, 0, size - 1), 3);
      break;
    default:
      put(0, 6);
      put(piece + 2, 3);
      put(size - 1, 3);
      put(size - 2, 6);
      break;
  }
}

// Whether every policy's search of the first `n` of `arr` answers as the plain minDistOnePass,
// for (3, 6), (6, 3) and (3, 3); adds a failure for each one that does not.
template <class T>
bool AnswersAsThePlainSearch(const std::vector<T>& arr, Integer n, const std::string& what) {
  bool same = true;
  for (const auto& query : {std::pair<Integer, Integer>{3, 6}, {6, 3}, {3, 3}}) {
    // Named apart: clang 14 does not let a lambda capture a structured binding.
    const Integer x = query.first;
    const Integer y = query.second;
    const Integer want = mindist::minDistOnePass(arr, n, x, y);
    ForEachPolicy([&](const auto& policy, const char* name) {
      const Integer got = mindist::minDistOnePass(policy, arr, n, x, y);
      if (got != want) {
        same = false;
        ADD_FAILURE() << name << ": " << got << " for n = " << n << " of " << arr.size()
                      << ", x = " << x << ", y = " << y << ", " << what
                      << "; the plain search says " << want;
      }
    });
  }
  return same;
}

template <class T>
class Parallel : public testing::Test {};
TYPED_TEST_SUITE(Parallel, mindist_test::ElementTypes, mindist_test::TypeName);

// Counts from -2 to the length of a sequence three times the length from which it is cut: around
// that length, at random between, and at the end, with every layout of Fill.
TYPED_TEST(Parallel, AnswersAsThePlainSearchForEveryCount) {
  using T = TypeParam;
  constexpr auto kBytes = static_cast<Integer>(sizeof(T));
  const Integer split = kSplitBytes / kBytes;
  const Integer piece = kPieceBytes / kBytes;
  const Integer size = 3 * split + 7;
  Random rng(static_cast<std::uint64_t>(kBytes));
  std::vector<Integer> counts = {-2, -1, 0, 1, 2};
  for (Integer n = split - 2; n <= split + 2; ++n) counts.push_back(n);
  for (int i = 0; i < 3; ++i) counts.push_back(Uniform(rng, split + 3, size - 2));
  counts.push_back(size - 1);
  counts.push_back(size);
  std::vector<std::int64_t> values(static_cast<std::size_t>(size));
  int failures = 0;
  for (const Integer n : counts) {
    for (int layout = 0; layout < 4 && failures < 10; ++layout) {
      Fill(rng, values, n, piece, layout);
      const std::vector<T> arr(values.begin(), values.end());
      if (!AnswersAsThePlainSearch(arr, n, "layout " + std::to_string(layout))) ++failures;
    }
  }
}

// As many pieces as a search cuts at most (kMaxPieces), and more elements than that many full
// pieces hold, left over for some of them.
TEST(Parallel, TheMostPiecesAnswerAsThePlainSearch) {
  constexpr auto kBytes = static_cast<Integer>(sizeof(std::int32_t));
  const Integer piece = kPieceBytes / kBytes;
  const Integer most = mindist::internal::kMaxPieces * piece;
  std::vector<std::int64_t> values(static_cast<std::size_t>(most + 1000));
  Random rng(4);
  for (const Integer n : {most - 1, most, most + 999}) {
    for (const int layout : {0, 1}) {
      Fill(rng, values, n, piece, layout);
      const std::vector<std::int32_t> arr(values.begin(), values.end());
      EXPECT_TRUE(AnswersAsThePlainSearch(arr, n, "layout " + std::to_string(layout)));
    }
  }
}

TEST(Parallel, BracedList) {
  EXPECT_EQ(
      mindist::minDistOnePass(std::execution::par, {3, 5, 4, 2, 6, 5, 6, 6, 5, 4, 8, 3}, 12, 3, 6),
      4);
  EXPECT_EQ(mindist::minDistOnePass(std::execution::par_unseq, {3, 6}, 3, 4, 5), MaxInt)
      << "one past the end, neither value there";
}

// Past the end of a sequence long enough to be cut: one past it with neither value in it is
// MaxInt; one past it with either, or two past it, stops the process as the plain search does.
TEST(ParallelDeathTest, CountsPastTheEndStopAsThePlainSearch) {
  // The default death-test style forks; a count past the end stops on the calling thread before
  // any worker starts. (The re-executing style cannot start the binary under qemu-user.)
  const auto size = static_cast<std::size_t>(kSplitBytes / 2 + 5);
  std::vector<std::int16_t> arr(size, 1);
  arr[10] = 3;
  const auto n = static_cast<Integer>(size);
  EXPECT_EQ(mindist::minDistOnePass(std::execution::par, arr, n + 1, 4, 5), MaxInt);
  EXPECT_EQ(mindist::minDistOnePass(std::execution::par, arr, n, 3, 5), MaxInt);
  const std::string message =
      "index out of range: position " + std::to_string(size) + ", length " + std::to_string(size);
  EXPECT_DEATH((void)mindist::minDistOnePass(arr, n + 1, 3, 5), message) << "the plain search";
  ForEachPolicy([&](const auto& policy, const char* name) {
    EXPECT_DEATH((void)mindist::minDistOnePass(policy, arr, n + 1, 3, 5), message) << name;
    EXPECT_DEATH((void)mindist::minDistOnePass(policy, arr, n + 1, 4, 3), message) << name;
    EXPECT_DEATH((void)mindist::minDistOnePass(policy, arr, n + 2, 4, 5), message) << name;
  });
}

}  // namespace
