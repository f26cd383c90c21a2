// The search over a sequence spread over MPI ranks, run under mpiexec with the number of ranks it
// expects as its one argument. Every rank makes the same random sequences from the same seed and
// searches its own piece of each, so the whole's summary, made on every rank by one pass, is the
// answer the ranks' collective search must give; no rank tells another what to expect.
#include <gtest/gtest.h>
#include <mpi.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mindist/mpi.hpp>
#include <mindist/search.hpp>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "element_types.hpp"
#include "summary_print.hpp"

namespace {

using mindist::Integer;
using mindist::MaxInt;
using mindist::Summary;

// The number of ranks the test was started with, from its argument.
int expected_ranks = 0;

[[nodiscard]] int Rank() {
  int rank = 0;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  return rank;
}
[[nodiscard]] int Ranks() {
  int ranks = 0;
  MPI_Comm_size(MPI_COMM_WORLD, &ranks);
  return ranks;
}

TEST(Mpi, RunsOnAsManyRanksAsItWasStartedWith) { EXPECT_EQ(Ranks(), expected_ranks); }

// How a sequence is cut into the ranks' pieces.
enum class Cuts { kRandom, kAllOnOneRank, kEvenRanksEmpty };

// The bounds of the ranks' pieces of `n` positions: rank r holds [bounds[r], bounds[r + 1]).
std::vector<std::size_t> Bounds(std::size_t n, Cuts cuts, std::mt19937_64& random) {
  const auto ranks = static_cast<std::size_t>(Ranks());
  std::vector<std::size_t> bounds(ranks + 1, n);
  std::uniform_int_distribution<std::size_t> at(0, n);
  for (std::size_t r = 0; r < ranks; ++r) bounds[r] = r == 0 ? 0 : at(random);
  std::sort(bounds.begin(), bounds.end());
  if (cuts == Cuts::kAllOnOneRank) {
    const std::size_t holder = std::uniform_int_distribution<std::size_t>(0, ranks - 1)(random);
    for (std::size_t r = 0; r < ranks; ++r) bounds[r] = r <= holder ? 0 : n;
  } else if (cuts == Cuts::kEvenRanksEmpty) {
    for (std::size_t r = 0; r + 1 < ranks; r += 2) bounds[r + 1] = bounds[r];
  }
  return bounds;
}

// This rank's piece of `whole`, cut at `bounds`.
template <class T>
std::span<const T> MyPiece(const std::vector<T>& whole, const std::vector<std::size_t>& bounds) {
  const auto rank = static_cast<std::size_t>(Rank());
  return std::span<const T>(whole).subspan(bounds[rank], bounds[rank + 1] - bounds[rank]);
}

template <class T>
class MpiPieces : public testing::Test {};
TYPED_TEST_SUITE(MpiPieces, mindist_test::ElementTypes, mindist_test::TypeName);

// Random sequences of a few values, cut at random places, with empty ranks and with everything on
// one rank, for pairs in both orders, x == y, a value that never occurs and one the type cannot
// hold: every rank's collective summary is the summary of the whole.
TYPED_TEST(MpiPieces, CollectiveSummaryIsTheWholes) {
  using T = TypeParam;
  struct Pair {
    Integer x;
    Integer y;
  };
  constexpr Pair kPairs[] = {{1, 2}, {2, 1}, {3, 3}, {0, 4}, {1, 9}, {-1, 2}};
  constexpr Cuts kCuts[] = {Cuts::kRandom, Cuts::kAllOnOneRank, Cuts::kEvenRanksEmpty};
  std::mt19937_64 random(20270103);
  for (int trial = 0; trial < 60; ++trial) {
    const auto n = std::uniform_int_distribution<std::size_t>(0, 300)(random);
    std::vector<T> whole(n);
    std::uniform_int_distribution<int> value(0, 4);
    for (T& element : whole) element = static_cast<T>(value(random));
    const Cuts cuts = kCuts[trial % 3];
    const std::vector<std::size_t> bounds = Bounds(n, cuts, random);
    const std::span<const T> mine = MyPiece(whole, bounds);
    for (const Pair& p : kPairs) {
      const Summary want = mindist::summarize(whole, p.x, p.y);
      EXPECT_EQ(mindist::mpi::summarize(MPI_COMM_WORLD, mine, p.x, p.y), want)
          << "trial " << trial << ", n " << n << ", x " << p.x << ", y " << p.y;
      EXPECT_EQ(mindist::mpi::minDistOnePass(MPI_COMM_WORLD, mine, p.x, p.y),
                mindist::minDistOnePass(whole, static_cast<Integer>(n), p.x, p.y))
          << "trial " << trial << ", n " << n << ", x " << p.x << ", y " << p.y;
    }
  }
}

// The ranks' pieces may be of different element types: 16-bit on even ranks, 64-bit on odd ones.
TEST(Mpi, RanksPiecesMayBeOfDifferentTypes) {
  std::mt19937_64 random(7);
  for (int trial = 0; trial < 20; ++trial) {
    std::vector<std::int64_t> whole(std::uniform_int_distribution<std::size_t>(0, 200)(random));
    for (auto& element : whole) element = std::uniform_int_distribution<int>(-2, 2)(random);
    const std::vector<std::size_t> bounds = Bounds(whole.size(), Cuts::kRandom, random);
    const std::span<const std::int64_t> mine = MyPiece(whole, bounds);
    const std::vector<std::int16_t> narrow(mine.begin(), mine.end());
    const Integer got = Rank() % 2 == 0
                            ? mindist::mpi::minDistOnePass(MPI_COMM_WORLD, narrow, -2, 1)
                            : mindist::mpi::minDistOnePass(MPI_COMM_WORLD, mine, -2, 1);
    EXPECT_EQ(got, mindist::minDistOnePass(whole, std::ssize(whole), -2, 1)) << "trial " << trial;
  }
}

// A pair whose x ends one rank's piece and whose y starts the next one's, in both orders, at each
// boundary, and across ranks in between that hold nothing: distance 1.
TEST(Mpi, PairAcrossARankBoundary) {
  const int ranks = Ranks();
  const int rank = Rank();
  for (int boundary = 0; boundary + 1 < ranks; ++boundary) {
    for (const bool empty_between : {false, true}) {
      // The pair's second element stands on the last rank when the ranks between are empty.
      const int second = empty_between ? ranks - 1 : boundary + 1;
      std::vector<Integer> mine;
      if (rank == boundary) mine = {0, 0, 3};
      if (rank == second) mine = {6, 0};
      if (rank < boundary || rank > second) mine = {0};
      EXPECT_EQ(mindist::mpi::minDistOnePass(MPI_COMM_WORLD, mine, 3, 6), 1)
          << "boundary " << boundary << (empty_between ? ", ranks between empty" : "");
      EXPECT_EQ(mindist::mpi::minDistOnePass(MPI_COMM_WORLD, mine, 6, 3), 1)
          << "boundary " << boundary << (empty_between ? ", ranks between empty" : "");
    }
  }
}

// Pieces whose lengths and positions are near MaxInt: the collective summary saturates as the
// summaries folded in rank order do, and a pair less than MaxInt apart across ranks is still
// found.
TEST(Mpi, SaturatesNearMaxInt) {
  const int ranks = Ranks();
  const int rank = Rank();
  // Rank r's piece is MaxInt - 10 - r long, with x 1 from its end and y 5 + r from its start.
  const auto piece = [](int r) {
    const Integer length = MaxInt - 10 - r;
    return Summary{length, length - 1, 5 + r, 1, length - 5 - r, length - 6 - r};
  };
  Summary want;
  for (int r = 0; r < ranks; ++r) want = mindist::combine(want, piece(r));
  const Summary got = mindist::mpi::combine(MPI_COMM_WORLD, piece(rank), 1, 2);
  EXPECT_EQ(got, want);
  // With two ranks or more, x is 1 from the end of rank 0's piece and y 6 into rank 1's; alone,
  // rank 0's piece has its own pair MaxInt - 16 apart.
  EXPECT_EQ(mindist::answer(got), ranks > 1 ? 7 : MaxInt - 16);
  if (ranks > 1) {
    EXPECT_EQ(got.length, MaxInt);
  }
}

// An error handler of the tests' that counts its calls and returns.
int handler_calls = 0;
// NOLINTNEXTLINE(cert-dcl50-cpp): the signature MPI_Comm_create_errhandler takes.
void CountCall(MPI_Comm* /*comm*/, int* /*code*/, ...) { ++handler_calls; }

// Ranks that pass different values: every rank's handler of the communicator is called with the
// error of its own class, and the call returns the empty summary with that code. One rank alone
// cannot disagree with itself.
TEST(Mpi, RanksThatPassDifferentValuesGetAnError) {
  MPI_Comm comm = MPI_COMM_NULL;
  MPI_Comm_dup(MPI_COMM_WORLD, &comm);
  MPI_Errhandler handler = MPI_ERRHANDLER_NULL;
  MPI_Comm_create_errhandler(&CountCall, &handler);
  MPI_Comm_set_errhandler(comm, handler);
  const std::vector<Integer> mine = {3, 6};
  struct Case {
    const char* name;
    Integer x;
    Integer y;
  };
  const int rank = Rank();
  const Case cases[] = {{"x differs", rank == Ranks() - 1 ? 4 : 3, 6},
                        {"y differs", 3, rank == 0 ? 5 : 6},
                        {"x and y swapped", rank == 0 ? 6 : 3, rank == 0 ? 3 : 6}};
  for (const Case& c : cases) {
    handler_calls = 0;
    int error = -1;
    const Summary got = mindist::mpi::summarize(comm, mine, c.x, c.y, &error);
    if (Ranks() == 1) {
      EXPECT_EQ(error, MPI_SUCCESS) << c.name;
      EXPECT_EQ(handler_calls, 0) << c.name;
      continue;
    }
    EXPECT_EQ(handler_calls, 1) << c.name;
    EXPECT_EQ(got, Summary{}) << c.name;
    std::string text(MPI_MAX_ERROR_STRING, '\0');
    int text_length = 0;
    MPI_Error_string(error, text.data(), &text_length);
    text.resize(static_cast<std::size_t>(text_length));
    EXPECT_EQ(text, "mindist::mpi: the ranks passed different values x and y") << c.name;
  }
  // The same communicator still serves a call in which they agree.
  int error = -1;
  EXPECT_EQ(mindist::mpi::minDistOnePass(comm, mine, 3, 6, &error), 1);
  EXPECT_EQ(error, MPI_SUCCESS);
  MPI_Errhandler_free(&handler);
  MPI_Comm_free(&comm);
}

}  // namespace

// Runs the tests on every rank, with only rank 0 reporting more than failures, and fails on every
// rank when a test failed on any.
int main(int argc, char** argv) {
  MPI_Init(&argc, &argv);
  testing::InitGoogleTest(&argc, argv);
  const std::span<char*> args(argv, static_cast<std::size_t>(argc));
  expected_ranks = args.size() == 2 ? static_cast<int>(std::strtol(args[1], nullptr, 10)) : 0;
  if (Rank() != 0) GTEST_FLAG_SET(brief, true);
  const int failed = RUN_ALL_TESTS() == 0 ? 0 : 1;
  int any_failed = 1;
  MPI_Allreduce(&failed, &any_failed, 1, MPI_INT, MPI_MAX, MPI_COMM_WORLD);
  MPI_Finalize();
  return any_failed;
}
