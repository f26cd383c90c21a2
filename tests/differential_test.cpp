// Compares minDist with the one-pass oracle on many generated cases.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "oracle.hpp"
#include "search.hpp"

namespace {

using mindist::Integer;
using mindist::MaxInt;

constexpr Integer kMin = std::numeric_limits<Integer>::min();

// Values the sequences are drawn from; the generator uses a short prefix of it so that values
// repeat, and the query values come from all of it so that some are absent.
constexpr Integer kAlphabet[] = {0, 1, -1, kMin, MaxInt, 2, kMin + 1, MaxInt - 1, -7, 42};

std::string Describe(const std::vector<Integer>& arr, Integer n, Integer x, Integer y) {
  std::ostringstream text;
  text << "minDist({";
  for (std::size_t i = 0; i < arr.size(); ++i) text << (i == 0 ? "" : ", ") << arr[i];
  text << "}, " << n << ", " << x << ", " << y << ")";
  return text.str();
}

TEST(MinDistDifferential, MatchesOracleOnRandomCases) {
  std::mt19937_64 rng(20261222);
  auto uniform = [&rng](Integer low, Integer high) {
    return std::uniform_int_distribution<Integer>(low, high)(rng);
  };
  const auto alphabet_size = static_cast<Integer>(std::size(kAlphabet));
  auto pick = [&](Integer size) { return kAlphabet[uniform(0, size - 1)]; };

  int mismatches = 0;
  for (int round = 0; round < 100'000 && mismatches < 10; ++round) {
    // Mostly short sequences, where every edge is near; now and then long ones for long gaps.
    const Integer length = round % 10 == 0 ? uniform(0, 300) : uniform(0, 16);
    const Integer letters = uniform(1, alphabet_size);
    std::vector<Integer> arr(static_cast<std::size_t>(length));
    for (Integer& value : arr) value = pick(letters);
    const Integer x = pick(alphabet_size);
    const Integer y = uniform(0, 3) == 0 ? x : pick(alphabet_size);
    // From below zero up to the whole length; below the length the span is longer than the count.
    const Integer n = uniform(-2, length);

    const Integer want = mindist_test::OracleMinDist(arr, n, x, y);
    const Integer got = mindist::minDist(arr, n, x, y);
    if (got != want) {
      ++mismatches;
      ADD_FAILURE() << Describe(arr, n, x, y) << " returned " << got << ", oracle says " << want;
    }
  }
}

TEST(MinDistDifferential, WorstCaseLongSequence) {
  // Every position holds one of the two values; the answer is 1 everywhere but in the corners.
  std::vector<Integer> arr(2000);
  for (std::size_t i = 0; i < arr.size(); ++i) arr[i] = i % 2 == 0 ? 3 : 6;
  for (const Integer n : {0, 1, 2, 3, 1999, 2000}) {
    EXPECT_EQ(mindist::minDist(arr, n, 3, 6), mindist_test::OracleMinDist(arr, n, 3, 6)) << n;
    EXPECT_EQ(mindist::minDist(arr, n, 3, 3), mindist_test::OracleMinDist(arr, n, 3, 3)) << n;
  }
}

}  // namespace
