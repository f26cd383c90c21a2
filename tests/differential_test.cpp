// Compares every kernel of both searches, and the searches themselves, with the one-pass oracle and
// with each other on many generated cases.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <mindist/search.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "kernel_test.hpp"
#include "oracle.hpp"

namespace {

using mindist::Integer;
using mindist::MaxInt;

constexpr Integer kMin = std::numeric_limits<Integer>::min();

// Values the sequences are drawn from; the generator uses a short prefix of it so that values
// repeat, and the query values come from all of it so that some are absent.
constexpr Integer kAlphabet[] = {0, 1, -1, kMin, MaxInt, 2, kMin + 1, MaxInt - 1, -7, 42};

std::string Describe(mindist::Sequence arr, Integer n, Integer x, Integer y) {
  std::ostringstream text;
  text << "({";
  for (std::size_t i = 0; i < arr.size(); ++i) text << (i == 0 ? "" : ", ") << arr[i];
  text << "}, " << n << ", " << x << ", " << y << ")";
  return text.str();
}

class MinDistDifferential : public mindist_test::KernelTest {};
INSTANTIATE_TEST_SUITE_P(All, MinDistDifferential, testing::ValuesIn(mindist::internal::Kernels()),
                         mindist_test::KernelName);

TEST_P(MinDistDifferential, MatchesOracleOnRandomCases) {
  std::mt19937_64 rng(20261222);
  auto uniform = [&rng](Integer low, Integer high) {
    return std::uniform_int_distribution<Integer>(low, high)(rng);
  };
  const auto alphabet_size = static_cast<Integer>(std::size(kAlphabet));
  auto pick = [&](Integer size) { return kAlphabet[uniform(0, size - 1)]; };

  int mismatches = 0;
  for (int round = 0; round < 100'000 && mismatches < 10; ++round) {
    // Mostly short sequences, where every edge is near; now and then longer ones for long gaps,
    // and a few long ones for many whole vector blocks.
    const Integer length = round % 1000 == 0 ? uniform(300, 5000)
                           : round % 10 == 0 ? uniform(0, 300)
                                             : uniform(0, 16);
    const Integer letters = uniform(1, alphabet_size);
    // The sequence starts a few elements into its storage, so that the vector kernels meet every
    // alignment of its start.
    const auto offset = static_cast<std::size_t>(uniform(0, 3));
    std::vector<Integer> storage(offset + static_cast<std::size_t>(length));
    for (Integer& value : storage) value = pick(letters);
    const mindist::Sequence arr = mindist::Sequence(storage).subspan(offset);
    const Integer x = pick(alphabet_size);
    const Integer y = uniform(0, 3) == 0 ? x : pick(alphabet_size);
    // From below zero up to the whole length; below the length the span is longer than the count.
    const Integer n = uniform(-2, length);

    const Integer want = mindist_test::OracleMinDist(arr, n, x, y);
    const struct {
      const char* name;
      Integer got;
    } kResults[] = {
        {"this kernel's scan", Search(arr, n, x, y)},
        {"this kernel's one pass", OnePass(arr, n, x, y)},
        {"minDist", mindist::minDist(arr, n, x, y)},
        {"minDistOnePass", mindist::minDistOnePass(arr, n, x, y)},
    };
    for (const auto& result : kResults) {
      if (result.got != want) {
        ++mismatches;
        ADD_FAILURE() << result.name << ": " << Describe(arr, n, x, y) << " returned " << result.got
                      << ", oracle says " << want;
      }
    }
  }
}

// Long sequences holding the query values only in a few places, so that partners lie far apart and
// the vector kernels' whole groups, single vectors and single positions all find them. Up to 40
// places, more than the 32 earlier positions one pass of the vector scans serves, so that the
// scans also look for partners past a whole batch.
TEST_P(MinDistDifferential, SparseValuesFarApart) {
  std::mt19937_64 rng(7);
  auto uniform = [&rng](Integer low, Integer high) {
    return std::uniform_int_distribution<Integer>(low, high)(rng);
  };
  for (int round = 0; round < 20'000; ++round) {
    const Integer length = uniform(0, 300);
    std::vector<Integer> arr(static_cast<std::size_t>(length), 0);
    for (Integer places = uniform(0, length == 0 ? 0 : 40); places > 0; --places) {
      arr[static_cast<std::size_t>(uniform(0, length - 1))] = uniform(0, 1) == 0 ? 3 : 6;
    }
    const Integer n = uniform(0, length);
    const Integer y = uniform(0, 4) == 0 ? 3 : 6;
    const Integer want = mindist_test::OracleMinDist(arr, n, 3, y);
    ASSERT_EQ(Search(arr, n, 3, y), want) << Describe(arr, n, 3, y);
    ASSERT_EQ(OnePass(arr, n, 3, y), want) << "one pass: " << Describe(arr, n, 3, y);
  }
}

TEST_P(MinDistDifferential, WorstCaseLongSequence) {
  // Every position holds one of the two values; the answer is 1 everywhere but in the corners.
  std::vector<Integer> arr(2000);
  for (std::size_t i = 0; i < arr.size(); ++i) arr[i] = i % 2 == 0 ? 3 : 6;
  for (const Integer n : {0, 1, 2, 3, 1999, 2000}) {
    for (const Integer y : {6, 3}) {
      const Integer want = mindist_test::OracleMinDist(arr, n, 3, y);
      EXPECT_EQ(Search(arr, n, 3, y), want) << n << ", y = " << y;
      EXPECT_EQ(OnePass(arr, n, 3, y), want) << "one pass, " << n << ", y = " << y;
    }
  }
}

}  // namespace
