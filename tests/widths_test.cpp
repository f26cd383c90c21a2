// Sequences of every integer element type the searches take: each width's scans of every kernel
// and the C++ templates, checked against the oracle on the same values and against the Integer
// search on the values widened.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <mindist/search.hpp>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "allocation_count.hpp"
#include "element_types.hpp"
#include "guarded_memory.hpp"
#include "kernels.hpp"
#include "oracle.hpp"

namespace {

using mindist::Integer;
using mindist::MaxInt;
using mindist::internal::Kernel;

// Which types are elements: the standard integers of 8 to 64 bits, `long` and `long long` alike,
// and not truth values or characters.
static_assert(mindist::Element<signed char> && mindist::Element<unsigned char>);
static_assert(mindist::Element<short> && mindist::Element<unsigned short>);
static_assert(mindist::Element<int> && mindist::Element<unsigned>);
static_assert(mindist::Element<long> && mindist::Element<unsigned long>);
static_assert(mindist::Element<long long> && mindist::Element<unsigned long long>);
static_assert(!mindist::Element<bool> && !mindist::Element<char> && !mindist::Element<wchar_t>);
static_assert(!mindist::Element<char8_t> && !mindist::Element<char16_t> &&
              !mindist::Element<char32_t>);
static_assert(!mindist::Element<float> && !mindist::Element<double>);
// The searches take sequences of them and no others: a call with another stops the compile, with
// one message (compile_errors_test.sh), in the body of an overload that takes only those.
template <class R>
constexpr bool kSearchable = mindist::internal::kTakesAsSequence<R>;
static_assert(kSearchable<std::vector<int>> && kSearchable<std::array<std::uint8_t, 4>>);
static_assert(kSearchable<short[4]> && kSearchable<std::span<const long long>>);
static_assert(!kSearchable<std::vector<char>> && !kSearchable<std::vector<bool>>);
static_assert(!kSearchable<std::u8string> && !kSearchable<std::vector<char32_t>>);
static_assert(!kSearchable<std::vector<double>>);

template <class T>
class Widths : public testing::Test {};
TYPED_TEST_SUITE(Widths, mindist_test::ElementTypes, mindist_test::TypeName);
// The scans of each width alone, on the signed type of the width: a sequence of an unsigned type
// runs the same scans on the same bits.
template <class T>
class ScanWidths : public testing::Test {};
TYPED_TEST_SUITE(ScanWidths, mindist_test::ScanElementTypes, mindist_test::TypeName);

// A search of a sequence of T under minDist's whole contract.
template <class T>
struct Search {
  std::string name;
  std::function<Integer(std::span<const T> arr, Integer n, Integer x, Integer y)> run;
};

// Every search of sequences of T: the two C++ templates, and both scans of T's width of every
// kernel this CPU runs.
template <class T>
std::vector<Search<T>> Searches() {
  std::vector<Search<T>> searches = {
      {"minDist", [](std::span<const T> arr, Integer n, Integer x,
                     Integer y) { return mindist::minDist(arr, n, x, y); }},
      {"minDistOnePass", [](std::span<const T> arr, Integer n, Integer x,
                            Integer y) { return mindist::minDistOnePass(arr, n, x, y); }},
  };
  for (const Kernel& kernel : mindist::internal::Kernels()) {
    if (!kernel.supported()) continue;
    const mindist::internal::ScansOf<mindist::internal::ScanElement<T>>& scans = kernel.scans<T>();
    for (const auto& [what, scan] :
         {std::pair{" scan", scans.scan}, {" one pass", scans.one_pass}}) {
      searches.push_back({kernel.name + std::string(what),
                          [chosen = scan](std::span<const T> arr, Integer n, Integer x, Integer y) {
                            return mindist::internal::MinDistWith<T>(chosen, arr, n, x, y);
                          }});
    }
  }
  return searches;
}

template <class T>
std::string Describe(std::span<const T> arr, Integer n, Integer x, Integer y) {
  std::ostringstream text;
  text << "({";
  for (std::size_t i = 0; i < arr.size(); ++i) text << (i == 0 ? "" : ", ") << +arr[i];
  text << "}, " << n << ", " << x << ", " << y << ")";
  return text.str();
}

// How many of `searches` do not return `want` for (arr, n, x, y), each added as a failure.
template <class T>
int Mismatches(const std::vector<Search<T>>& searches, std::span<const T> arr, Integer n, Integer x,
               Integer y, Integer want) {
  int mismatches = 0;
  for (const Search<T>& search : searches) {
    const Integer got = search.run(arr, n, x, y);
    if (got != want) {
      ++mismatches;
      ADD_FAILURE() << search.name << ": " << Describe(arr, n, x, y) << " returned " << got
                    << ", oracle says " << want;
    }
  }
  return mismatches;
}

// Earlier positions that one pass of the pair-by-pair vector scans serves: a whole batch.
constexpr Integer kBatch = 32;

// The index of the first element of `storage` that starts a 64-byte line.
template <class T>
std::size_t FirstInALine(const std::vector<T>& storage) {
  // Alignment needs the address as a number.
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
  const auto address = reinterpret_cast<std::uintptr_t>(storage.data());
  return (64 - address % 64) % 64 / sizeof(T);
}

// Every count from 2 to 130 and around the blocks and vector groups of every kernel's widest
// vectors (64 one-byte positions to a vector, 8 vectors to a group), and every start within a
// 64-byte line, so that each count meets every split into a vector scan's head, body and tail.
// The first 32 positions, a whole batch of the pair-by-pair scan, hold x, and so does the last
// one; y stands at one position or nowhere (each position in turn up to 40, and a spread of them
// beyond). Around the sequence the storage holds y, so a read outside it finds a partner at
// distance 1; a vector passed over, or a position compared with the wrong value, misses or
// misplaces the one y.
TYPED_TEST(ScanWidths, BoundarySweep) {
  using T = TypeParam;
  constexpr T kX = 3;
  constexpr T kY = 6;
  constexpr std::size_t kLine = 64 / sizeof(T);  // elements in a 64-byte line
  constexpr std::size_t kMargin = kLine;
  std::vector<Integer> counts;
  for (Integer n = 2; n <= 130; ++n) counts.push_back(n);
  for (const Integer around : {192, 256, 512, 576}) {
    for (const Integer n : {around - 1, around, around + 1}) counts.push_back(n);
  }
  const Integer longest = counts.back();
  std::vector<T> storage(kMargin + static_cast<std::size_t>(longest) + kLine + kMargin);
  const std::vector<Search<T>> searches = Searches<T>();
  const std::size_t line = FirstInALine(storage);
  for (std::size_t start = 0; start < kLine; ++start) {
    for (const Integer n : counts) {
      const auto sequence =
          std::span(storage).subspan(line + kMargin + start, static_cast<std::size_t>(n));
      std::vector<Integer> partners = {-1};
      for (Integer pos = 0; pos < n; ++pos) {
        if (pos < 40 || pos + 3 >= n || pos % 61 == 0) partners.push_back(pos);
      }
      for (const Integer partner : partners) {
        std::fill(storage.begin(), storage.end(), kY);
        for (Integer pos = 0; pos < n; ++pos) {
          sequence[static_cast<std::size_t>(pos)] = pos < kBatch || pos == n - 1 ? kX : 0;
        }
        if (partner >= 0) sequence[static_cast<std::size_t>(partner)] = kY;
        const std::span<const T> arr = sequence;
        for (const auto& [x, y] : {std::pair<Integer, Integer>{kX, kY}, {kY, kX}}) {
          const Integer want = mindist_test::OracleMinDistOf(arr, n, x, y);
          for (const Search<T>& search : searches) {
            ASSERT_EQ(search.run(arr, n, x, y), want)
                << search.name << ", n = " << n << ", start " << start << ", y at " << partner
                << ", x = " << x;
          }
        }
      }
    }
  }
}

// A full batch of the pair-by-pair scan's earlier positions that needs both partner values: 31
// positions holding y, then one holding x far after them, then the x's partner, a y, at each
// distance in turn up to 18 lines of 64 bytes on, then positions holding neither. The search for
// the batch's partners past it meets the y in the positions before the first whole vector, in
// each whole group of vectors, in each single vector and after the last whole vector, and it must
// find it there: the nearest pair is that x and that y, nearer than the batch's own. With x and y
// swapped the batch needs the other value as its partner. Around the sequence the storage holds y.
TYPED_TEST(ScanWidths, PartnerOfEitherValuePastAFullBatch) {
  using T = TypeParam;
  constexpr T kX = 3;
  constexpr T kY = 6;
  constexpr Integer kLine = 64 / sizeof(T);       // elements in a 64-byte line
  constexpr Integer kReach = 18 * kLine;          // the farthest partner
  constexpr Integer kLast = kBatch - 1 + kReach;  // the batch's last position, holding x
  constexpr Integer kN = kLast + 1 + kReach;
  const auto margin = static_cast<std::size_t>(kLine);
  std::vector<T> storage(kLine + margin + static_cast<std::size_t>(kN) + margin);
  const std::size_t line = FirstInALine(storage);
  const std::vector<Search<T>> searches = Searches<T>();
  for (const Integer start : {Integer{0}, Integer{1}, kLine / 2, kLine - 1}) {
    const auto sequence =
        std::span(storage).subspan(line + margin + static_cast<std::size_t>(start), kN);
    for (Integer partner = kLast + 1; partner < kN; ++partner) {
      std::fill(storage.begin(), storage.end(), kY);
      for (Integer pos = 0; pos < kN; ++pos) {
        sequence[static_cast<std::size_t>(pos)] = pos < kBatch - 1 || pos == partner ? kY
                                                  : pos == kLast                     ? kX
                                                                                     : 0;
      }
      const std::span<const T> arr = sequence;
      for (const auto& [x, y] : {std::pair<Integer, Integer>{kX, kY}, {kY, kX}}) {
        ASSERT_EQ(mindist_test::OracleMinDistOf(arr, kN, x, y), partner - kLast);
        for (const Search<T>& search : searches) {
          ASSERT_EQ(search.run(arr, kN, x, y), partner - kLast)
              << search.name << ", start " << start << ", partner at " << partner << ", x = " << x;
        }
      }
    }
  }
}

// One x and one y at every two positions of a sequence two 64-byte lines and some long, every
// position else holding neither, and with x equal to y both holding it: each distance inside the
// span a vector scan resolves from one load's lane masks, from one such span to the next and to
// the positions beyond the last, and from any start within a line.
TYPED_TEST(ScanWidths, EveryTwoPositions) {
  using T = TypeParam;
  constexpr T kX = 3;
  constexpr T kY = 6;
  constexpr Integer kLine = 64 / sizeof(T);  // elements in a 64-byte line
  constexpr Integer kN = 2 * kLine + 5;
  std::vector<T> storage(static_cast<std::size_t>(3 * kLine + kN), kY);
  const std::size_t line = FirstInALine(storage);
  const std::vector<Search<T>> searches = Searches<T>();
  for (const Integer start : {Integer{0}, kLine - 1}) {
    const auto sequence =
        std::span(storage).subspan(line + static_cast<std::size_t>(kLine + start), kN);
    for (Integer first = 0; first < kN; ++first) {
      for (Integer second = first + 1; second < kN; ++second) {
        std::fill(sequence.begin(), sequence.end(), T{0});
        sequence[static_cast<std::size_t>(first)] = kX;
        sequence[static_cast<std::size_t>(second)] = kY;
        const std::span<const T> arr = sequence;
        for (const auto& [x, y] :
             {std::pair<Integer, Integer>{kX, kY}, {kY, kX}, {kX, kX}, {kY, kY}}) {
          const Integer want = x == y ? MaxInt : second - first;
          for (const Search<T>& search : searches) {
            ASSERT_EQ(search.run(arr, kN, x, y), want)
                << search.name << ", start " << start << ", x at " << first << ", y at " << second
                << ", x = " << x << ", y = " << y;
          }
        }
        sequence[static_cast<std::size_t>(second)] = kX;
        for (const Search<T>& search : searches) {
          ASSERT_EQ(search.run(arr, kN, kX, kX), second - first)
              << search.name << ", start " << start << ", x at " << first << " and " << second;
        }
      }
    }
  }
}

// Random sequences of runs of x and of y with gaps between their positions drawn up to 3, 8, 24
// or 80 positions, so that the nearest pair inside a vector's span of positions lies at every
// distance, behind runs of one value, and across spans; with x equal to y now and then. Each
// search must give the oracle's answer.
TYPED_TEST(ScanWidths, MatchesTheOracleOnRunsWithGaps) {
  using T = TypeParam;
  constexpr T kX = 3;
  constexpr T kY = 6;
  std::mt19937_64 rng(20270103);
  auto uniform = [&rng](Integer low, Integer high) {
    return std::uniform_int_distribution<Integer>(low, high)(rng);
  };
  const std::vector<Search<T>> searches = Searches<T>();
  int mismatches = 0;
  for (int round = 0; round < 3000 && mismatches < 10; ++round) {
    const Integer length = uniform(2, round % 50 == 0 ? 1200 : 200);
    const Integer widest =
        std::array<Integer, 4>{3, 8, 24, 80}[static_cast<std::size_t>(round % 4)];
    const auto offset = static_cast<std::size_t>(uniform(0, 64 / sizeof(T) - 1));
    std::vector<T> storage(offset + static_cast<std::size_t>(length), T{0});
    const std::span<T> sequence = std::span(storage).subspan(offset);
    T value = kX;
    for (Integer pos = uniform(0, widest - 1); pos < length; pos += uniform(1, widest)) {
      if (uniform(0, 2) == 0) value = value == kX ? kY : kX;
      sequence[static_cast<std::size_t>(pos)] = value;
    }
    const std::span<const T> arr = sequence;
    const Integer x = uniform(0, 3) == 0 ? Integer{kY} : Integer{kX};
    const Integer y = uniform(0, 3) == 0 ? x : Integer{kX} + Integer{kY} - x;
    const Integer want = mindist_test::OracleMinDistOf(arr, length, x, y);
    for (const Search<T>& search : searches) {
      const Integer got = search.run(arr, length, x, y);
      if (got != want) {
        ++mismatches;
        ADD_FAILURE() << search.name << ": " << Describe(arr, length, x, y) << " returned " << got
                      << ", oracle says " << want;
      }
    }
  }
}

// Sequences against an inaccessible page (guarded_memory.hpp), ending right before one or starting
// right after one: a read outside the sequence stops the test process.
TYPED_TEST(Widths, ReadsNothingOutsideTheSequence) {
  using T = TypeParam;
  const mindist_test::GuardedMemory memory;
  ASSERT_TRUE(memory.ok());
  const struct {
    const char* name;
    T (*value)(std::size_t pos, std::size_t size);
  } kFillings[] = {
      {"query values at both ends",
       [](std::size_t pos, std::size_t size) -> T {
         return pos == 0 ? 3 : pos + 1 == size ? 6 : 1;
       }},
      {"alternating", [](std::size_t pos, std::size_t) -> T { return pos % 2 == 0 ? 3 : 6; }},
      {"neither value", [](std::size_t, std::size_t) -> T { return 1; }},
  };
  const std::vector<Search<T>> searches = Searches<T>();
  for (const auto& filling : kFillings) {
    for (std::size_t size = 0; size <= 200; ++size) {
      for (const std::span<T> arr : {memory.AtEnd<T>(size), memory.AtStart<T>(size)}) {
        for (std::size_t pos = 0; pos < size; ++pos) arr[pos] = filling.value(pos, size);
        const auto n = static_cast<Integer>(size);
        const Integer want = mindist_test::OracleMinDistOf<T>(arr, n, 3, 6);
        for (const Search<T>& search : searches) {
          ASSERT_EQ(search.run(arr, n, 3, 6), want)
              << search.name << ", " << filling.name << ", " << size << " elements";
        }
      }
    }
  }
  // The whole usable page, one end against each inaccessible one.
  const std::span<T> page = memory.AtStart<T>(memory.capacity<T>());
  for (std::size_t pos = 0; pos < page.size(); ++pos) page[pos] = pos % 5 == 0 ? 3 : 6;
  for (const Search<T>& search : searches) {
    EXPECT_EQ(search.run(page, static_cast<Integer>(page.size()), 3, 6), 1) << search.name;
  }
}

// Random sequences of values near the type's limits, and query values from them and from outside
// the type's range (a negative x for unsigned elements among them), searched by every search of
// the width: each must give the oracle's answer, and so must the Integer search on the same values
// widened, wherever Integer holds them all.
TYPED_TEST(Widths, MatchesTheWidenedSearch) {
  using T = TypeParam;
  using Limits = std::numeric_limits<T>;
  const std::vector<T> alphabet = {0,
                                   1,
                                   Limits::max(),
                                   Limits::min(),
                                   static_cast<T>(Limits::max() - 1),
                                   static_cast<T>(Limits::min() + 1),
                                   42,
                                   static_cast<T>(-1)};
  // Values outside T's range where there are any, and the Integer limits.
  std::vector<Integer> queries = {-1, 300, -129, MaxInt, std::numeric_limits<Integer>::min()};
  if constexpr (sizeof(T) < 8) {
    queries.push_back(Integer{Limits::max()} + 1);
    queries.push_back(Integer{Limits::min()} - 1);
  }
  for (const T value : alphabet) {
    if (std::in_range<Integer>(value)) queries.push_back(static_cast<Integer>(value));
  }
  std::mt19937_64 rng(20261225);
  auto uniform = [&rng](Integer low, Integer high) {
    return std::uniform_int_distribution<Integer>(low, high)(rng);
  };
  const std::vector<Search<T>> searches = Searches<T>();
  int mismatches = 0;
  for (int round = 0; round < 20'000 && mismatches < 10; ++round) {
    const Integer length = round % 500 == 0  ? uniform(300, 1500)
                           : round % 10 == 0 ? uniform(0, 300)
                                             : uniform(0, 24);
    const auto letters = uniform(1, static_cast<Integer>(alphabet.size()));
    const auto offset = static_cast<std::size_t>(uniform(0, 64 / sizeof(T) - 1));
    std::vector<T> storage(offset + static_cast<std::size_t>(length));
    for (T& value : storage) value = alphabet[static_cast<std::size_t>(uniform(0, letters - 1))];
    const std::span<const T> arr = std::span<const T>(storage).subspan(offset);
    const Integer x = queries[static_cast<std::size_t>(uniform(0, std::ssize(queries) - 1))];
    const Integer y = uniform(0, 3) == 0
                          ? x
                          : queries[static_cast<std::size_t>(uniform(0, std::ssize(queries) - 1))];
    const Integer n = uniform(-2, length);
    const Integer want = mindist_test::OracleMinDistOf(arr, n, x, y);
    if constexpr (!std::is_same_v<T, std::uint64_t>) {
      const std::vector<Integer> widened(arr.begin(), arr.end());
      const Integer by_integers = mindist::minDistOnePass(widened, n, x, y);
      if (by_integers != want) {
        ++mismatches;
        ADD_FAILURE() << "the Integer search on the values widened: " << Describe(arr, n, x, y)
                      << " returned " << by_integers << ", oracle says " << want;
      }
    }
    mismatches += Mismatches(searches, arr, n, x, y, want);
  }
}

// Sequences made of runs of x, of y and of a value that is neither, with lengths around the
// vector passes' blocks and the groups of blocks they take together (up to 512 one-byte
// positions), so that a group holds one value alone, both or neither, and a run of one value goes
// on across groups before the other comes. Every search of the width must give the oracle's
// answer, from any start within a 64-byte line, for x and y apart and x == y.
TYPED_TEST(Widths, RunsAcrossGroupsOfBlocks) {
  using T = TypeParam;
  constexpr std::array<Integer, 13> kRunLengths = {1,   2,   31,  63,  64,  65,  127,
                                                   128, 129, 511, 512, 513, 1100};
  constexpr std::array<T, 3> kLetters = {3, 6, 0};
  std::mt19937_64 rng(20270103);
  auto uniform = [&rng](Integer low, Integer high) {
    return std::uniform_int_distribution<Integer>(low, high)(rng);
  };
  const std::vector<Search<T>> searches = Searches<T>();
  int mismatches = 0;
  for (int round = 0; round < 600 && mismatches < 10; ++round) {
    const auto offset = static_cast<std::size_t>(uniform(0, 64 / sizeof(T) - 1));
    std::vector<T> storage(offset);
    for (Integer run = uniform(1, 6); run > 0; --run) {
      const T value = kLetters[static_cast<std::size_t>(uniform(0, 2))];
      const Integer length = kRunLengths[static_cast<std::size_t>(uniform(0, 12))];
      storage.insert(storage.end(), static_cast<std::size_t>(length), value);
    }
    const std::span<const T> arr = std::span<const T>(storage).subspan(offset);
    const Integer x = uniform(0, 1) == 0 ? 3 : 6;
    const Integer y = uniform(0, 3) == 0 ? x : 9 - x;
    const auto n = static_cast<Integer>(arr.size());
    const Integer want = mindist_test::OracleMinDistOf(arr, n, x, y);
    mismatches += Mismatches(searches, arr, n, x, y, want);
  }
}

// Equality is numeric: no conversion of an element or a query value wraps.
TEST(Widths, ValuesOutsideTheElementTypeMatchNothing) {
  const std::array<std::uint8_t, 4> bytes = {255, 0, 255, 7};
  const std::array<std::int8_t, 4> signed_bytes = {44, -128, 44, 127};  // 300 - 256 is 44
  const std::array<std::uint64_t, 3> large = {std::uint64_t{1} << 63, 5, std::uint64_t{1} << 63};
  const std::array<std::uint32_t, 3> words = {0xFFFF'FFFF, 1, 0xFFFF'FFFF};
  const struct {
    const char* name;
    Integer got;
    Integer want;
  } kCases[] = {
      {"-1 does not match 255 in uint8_t", mindist::minDist(bytes, 4, -1, -1), MaxInt},
      {"255 matches 255 in uint8_t", mindist::minDist(bytes, 4, 255, 255), 2},
      {"-1 against 7 in uint8_t", mindist::minDistOnePass(bytes, 4, -1, 7), MaxInt},
      {"255 against 7 in uint8_t", mindist::minDistOnePass(bytes, 4, 255, 7), 1},
      {"300 matches nothing in int8_t", mindist::minDist(signed_bytes, 4, 300, 300), MaxInt},
      {"44 matches 44 in int8_t", mindist::minDistOnePass(signed_bytes, 4, 44, 44), 2},
      {"-128 and 127 in int8_t", mindist::minDist(signed_bytes, 4, -128, 127), 2},
      {"-129 matches nothing in int8_t", mindist::minDistOnePass(signed_bytes, 4, -129, 127),
       MaxInt},
      {"uint64_t above MaxInt matches no x", mindist::minDist(large, 3, mindist::MaxInt, 5),
       MaxInt},
      {"nor the smallest Integer, its bits",
       mindist::minDistOnePass(large, 3, std::numeric_limits<Integer>::min(), 5), MaxInt},
      {"-1 does not match 2^32 - 1 in uint32_t", mindist::minDist(words, 3, -1, 1), MaxInt},
      {"2^32 - 1 in uint32_t", mindist::minDistOnePass(words, 3, 0xFFFF'FFFF, 1), 1},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.got, c.want) << c.name;
}

// The conventions a caller reaches for, each with the built-in query's answer: containers and
// arrays of every element type, `long` and `long long` alike, and a braced list.
TEST(Widths, EveryContainerOfTheBuiltInTable) {
  const std::vector<int> ints = {3, 5, 4, 2, 6, 5, 6, 6, 5, 4, 8, 3};
  const std::vector<long long> long_longs(ints.begin(), ints.end());
  const std::vector<long> longs(ints.begin(), ints.end());
  const std::vector<unsigned short> shorts(ints.begin(), ints.end());
  std::array<std::uint8_t, 12> bytes{};
  std::copy(ints.begin(), ints.end(), bytes.begin());
  signed char chars[12] = {};  // NOLINT(cppcoreguidelines-avoid-c-arrays)
  std::copy(ints.begin(), ints.end(), std::begin(chars));
  const struct {
    const char* name;
    Integer got;
  } kCases[] = {
      {"std::vector<int>", mindist::minDist(ints, 12, 3, 6)},
      {"std::vector<int>, one pass", mindist::minDistOnePass(ints, 12, 3, 6)},
      {"std::vector<long long>", mindist::minDist(long_longs, 12, 3, 6)},
      {"std::vector<long>", mindist::minDistOnePass(longs, 12, 3, 6)},
      {"std::span<const long long>",
       mindist::minDist(std::span<const long long>(long_longs), 12, 3, 6)},
      {"std::vector<unsigned short>", mindist::minDist(shorts, 12, 3, 6)},
      {"std::array<std::uint8_t, 12>", mindist::minDistOnePass(bytes, 12, 3, 6)},
      {"a C array of signed char", mindist::minDist(chars, 12, 3, 6)},
      {"a braced list", mindist::minDist({3, 5, 4, 2, 6, 5, 6, 6, 5, 4, 8, 3}, 12, 3, 6)},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.got, 4) << c.name;
}

// A search of a std::vector<int> reads it where it lies: no allocation, so no copy into Integers.
TEST(Widths, VectorOfIntIsSearchedWithoutAllocating) {
  std::vector<int> arr(100'000, 1);
  arr[10] = 3;
  arr[99'990] = 6;
  const long before = mindist_test::AllocationCount();
  const Integer pairs = mindist::minDist(arr, 100'000, 3, 6);
  const Integer one_pass = mindist::minDistOnePass(arr, 100'000, 3, 6);
  const long after = mindist_test::AllocationCount();
  EXPECT_EQ(pairs, 99'980);
  EXPECT_EQ(one_pass, 99'980);
  EXPECT_EQ(after, before) << "allocations during the searches";
}

// A count past the end stops the process as for Integers; whether an element holds x or y is
// decided as a number.
TEST(WidthsDeathTest, ReadPastTheEndComparesAsNumbers) {
  const std::array<std::uint8_t, 2> bytes = {255, 1};
  EXPECT_EQ(mindist::minDist(bytes, 3, -1, 2), MaxInt) << "-1 is in no position";
  EXPECT_EQ(mindist::minDistOnePass(bytes, 3, -1, 2), MaxInt) << "-1 is in no position";
  const char* const message = "index out of range: position 2, length 2";
  EXPECT_DEATH((void)mindist::minDist(bytes, 3, 255, 2), message);
  EXPECT_DEATH((void)mindist::minDistOnePass(bytes, 3, -1, 1), message);
}

}  // namespace
