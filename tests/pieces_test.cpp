// Summaries of pieces, their combination and the stream of pieces: every kernel's pass over a
// piece, and the summaries of random sequences cut at random places and combined in random
// groupings, checked against a plain loop over the whole sequence; the laws of combining, on real
// and made-up summaries, and what happens past MaxInt.
#include <gtest/gtest.h>
#include <mindist/search.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <mindist/search.hpp>
#include <ostream>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "allocation_count.hpp"
#include "element_types.hpp"
#include "kernels.hpp"
#include "oracle.hpp"
#include "summary_print.hpp"

namespace {

using mindist::Integer;
using mindist::MaxInt;
using mindist::Summary;
using mindist::internal::one_pass::PiecePass;
using mindist_test::OracleSummary;
using mindist_test::Seen;
using mindist_test::SeenIn;

std::string Text(const PiecePass& pass) {
  std::ostringstream text;
  text << "{first_x " << pass.first_x << ", last_x " << pass.last_x << ", first_y " << pass.first_y
       << ", last_y " << pass.last_y << ", min_dist " << pass.min_dist << "}";
  return text.str();
}

template <class T>
std::string Describe(std::span<const T> arr, Integer x, Integer y) {
  std::ostringstream text;
  text << "x = " << x << ", y = " << y << ", " << arr.size() << " elements {";
  for (std::size_t i = 0; i < arr.size(); ++i) text << (i == 0 ? "" : ", ") << +arr[i];
  text << "}";
  return text.str();
}

using Random = std::mt19937_64;

Integer Uniform(Random& rng, Integer low, Integer high) {
  return std::uniform_int_distribution<Integer>(low, high)(rng);
}

// A random sequence of T with two values to search it for, in storage that starts it anywhere in
// a 64-byte line. Dense sequences draw every element from two to four letters, x and y among them;
// sparse ones hold x or y at about one position in 64 to 512 and a letter that is neither
// elsewhere; and one in four is made of runs of x, of y and of a letter that is neither, each of
// 1 to 600 positions, so that the vector passes' blocks and groups of blocks hold one value alone.
// Most are shorter than 200 elements, some up to 2000, past the vector kernels' blocks and
// unrolled groups for every width; in one of four x == y. The letters include the type's
// limits (and, for std::uint64_t, values above MaxInt, which match no query). With `any_query`, x
// or y is sometimes a value T cannot hold.
template <class T>
struct Drawn {
  std::vector<T> storage;
  std::span<const T> arr;
  Integer x = 0;
  Integer y = 0;
};

template <class T>
Drawn<T> Draw(Random& rng, bool any_query) {
  using Limits = std::numeric_limits<T>;
  // The largest value of T that is an Integer, so that it can be searched for.
  constexpr T kTop = std::in_range<Integer>(Limits::max()) ? Limits::max() : static_cast<T>(MaxInt);
  constexpr std::array<T, 4> kQueryLetters = {3, 6, kTop, Limits::min()};
  constexpr std::array<T, 2> kOtherLetters = {0, static_cast<T>(Limits::max() - 1)};
  Drawn<T> drawn;
  auto letter = [&rng](const auto& letters) {
    return letters[static_cast<std::size_t>(Uniform(rng, 0, std::ssize(letters) - 1))];
  };
  const T x = letter(std::array<T, 2>{kQueryLetters[0], kQueryLetters[2]});
  const T y =
      Uniform(rng, 0, 3) == 0 ? x : letter(std::array<T, 2>{kQueryLetters[1], kQueryLetters[3]});
  const Integer length = Uniform(rng, 0, 7) == 0 ? Uniform(rng, 200, 2000) : Uniform(rng, 0, 200);
  const auto offset = static_cast<std::size_t>(Uniform(rng, 0, 64 / sizeof(T) - 1));
  drawn.storage.resize(offset + static_cast<std::size_t>(length));
  const std::array<T, 4> dense = {x, y, kOtherLetters[0], kOtherLetters[1]};
  const Integer letters = Uniform(rng, 2, 4);
  const Integer one_in = Uniform(rng, 64, 512);
  const bool sparse = Uniform(rng, 0, 1) == 0;
  const bool runs = Uniform(rng, 0, 3) == 0;
  Integer run_left = 0;
  T run_value = x;
  for (T& value : std::span(drawn.storage).subspan(offset)) {
    if (runs) {
      if (run_left == 0) {
        run_left = Uniform(rng, 1, 600);
        run_value =
            std::array<T, 3>{x, y, kOtherLetters[0]}[static_cast<std::size_t>(Uniform(rng, 0, 2))];
      }
      --run_left;
      value = run_value;
    } else if (sparse) {
      const Integer roll = Uniform(rng, 0, one_in - 1);
      value = roll == 0 ? x : roll == 1 ? y : kOtherLetters[0];
    } else {
      value = dense[static_cast<std::size_t>(Uniform(rng, 0, letters - 1))];
    }
  }
  drawn.arr = std::span<const T>(drawn.storage).subspan(offset);
  // NOLINTNEXTLINE(bugprone-signed-char-misuse,cert-str34-c): 8-bit elements are integers here
  drawn.x = static_cast<Integer>(x);
  // NOLINTNEXTLINE(bugprone-signed-char-misuse,cert-str34-c)
  drawn.y = static_cast<Integer>(y);
  if (any_query && Uniform(rng, 0, 7) == 0) {
    // Outside T's range where T has no such value: one of these is always outside.
    constexpr std::array<Integer, 4> kOutside = {-1, 300, -129,
                                                 std::numeric_limits<Integer>::min()};
    (Uniform(rng, 0, 1) == 0 ? drawn.x : drawn.y) = letter(kOutside);
  }
  return drawn;
}

// Cuts of a sequence of `length` elements of `bytes` bytes, sorted: random ones, ones at and around
// multiples of 64 elements (the kernels' blocks) and of the elements of a 16-, 32- and 64-byte
// vector, repeated ones (empty pieces) and ones a position apart (single elements).
std::vector<std::size_t> DrawCuts(Random& rng, std::size_t length, std::size_t bytes) {
  const auto end = static_cast<Integer>(length);
  const std::array<Integer, 4> kUnits = {
      64, static_cast<Integer>(std::max<std::size_t>(1, 16 / bytes)),
      static_cast<Integer>(32 / bytes), static_cast<Integer>(64 / bytes)};
  std::vector<std::size_t> cuts;
  const Integer count = Uniform(rng, 0, 8);
  for (Integer i = 0; i < count; ++i) {
    Integer cut = 0;
    const Integer previous =
        cuts.empty() ? Uniform(rng, 0, end) : static_cast<Integer>(cuts.back());
    switch (Uniform(rng, 0, 3)) {
      case 0:
        cut = Uniform(rng, 0, end);
        break;
      case 1: {
        const Integer unit = kUnits[static_cast<std::size_t>(Uniform(rng, 0, 3))];
        cut = unit * Uniform(rng, 0, end / unit) + Uniform(rng, -1, 1);
        break;
      }
      case 2:
        cut = previous;
        break;
      default:
        cut = previous + 1;
        break;
    }
    cuts.push_back(static_cast<std::size_t>(std::clamp<Integer>(cut, 0, end)));
  }
  std::sort(cuts.begin(), cuts.end());
  return cuts;
}

// The summaries combined in their order, grouped as a random binary tree.
Summary CombineInRandomTree(Random& rng, std::span<const Summary> summaries) {
  if (summaries.empty()) return Summary{};
  if (summaries.size() == 1) return summaries.front();
  const auto split = static_cast<std::size_t>(Uniform(rng, 1, std::ssize(summaries) - 1));
  return mindist::combine(CombineInRandomTree(rng, summaries.first(split)),
                          CombineInRandomTree(rng, summaries.subspan(split)));
}

// The pieces of `arr` between consecutive cuts, from its start to its end.
template <class T>
std::vector<std::span<const T>> Cut(std::span<const T> arr, const std::vector<std::size_t>& cuts) {
  std::vector<std::span<const T>> pieces;
  std::size_t begin = 0;
  for (const std::size_t cut : cuts) {
    pieces.push_back(arr.subspan(begin, cut - begin));
    begin = cut;
  }
  pieces.push_back(arr.subspan(begin));
  return pieces;
}

std::string Describe(const std::vector<std::size_t>& cuts) {
  std::ostringstream text;
  text << "cut at {";
  for (std::size_t i = 0; i < cuts.size(); ++i) text << (i == 0 ? "" : ", ") << cuts[i];
  text << "}";
  return text.str();
}

// Whether the summaries of the pieces between `cuts`, each also checked against the plain loop,
// combined in a random grouping, are the summary of the whole, and its min_dist minDistOnePass's
// answer for the whole. Adds a failure for each thing that differs.
template <class T>
bool CombinesToTheWhole(Random& rng, std::span<const T> arr, const std::vector<std::size_t>& cuts,
                        Integer x, Integer y) {
  const Summary whole = mindist::summarize(arr, x, y);
  const Summary want = OracleSummary(arr, x, y);
  std::vector<Summary> summaries;
  bool same = whole == want;
  EXPECT_EQ(whole, want) << "summarize of the whole: " << Describe(arr, x, y);
  for (const std::span<const T> piece : Cut(arr, cuts)) {
    summaries.push_back(mindist::summarize(piece, x, y));
    same = same && summaries.back() == OracleSummary(piece, x, y);
    EXPECT_EQ(summaries.back(), OracleSummary(piece, x, y))
        << "summarize of a piece of " << piece.size() << ": " << Describe(arr, x, y) << ", "
        << Describe(cuts);
  }
  const Summary combined = CombineInRandomTree(rng, summaries);
  const Integer one_pass = mindist::minDistOnePass(arr, std::ssize(arr), x, y);
  EXPECT_EQ(combined, whole) << Describe(arr, x, y) << ", " << Describe(cuts);
  EXPECT_EQ(mindist::answer(combined), one_pass) << Describe(arr, x, y) << ", " << Describe(cuts);
  return same && combined == whole && mindist::answer(combined) == one_pass;
}

template <class T>
class Pieces : public testing::Test {};
TYPED_TEST_SUITE(Pieces, mindist_test::ElementTypes, mindist_test::TypeName);

// How many kernels' passes over the piece `arr` differ from the plain loop, each added as a
// failure: where x and y stand first and last, and the smallest distance, in the kernel's own terms
// (kNone and kNotSeen for a value in no position). An unsigned sequence is passed as the signed
// elements of the same bits, as the summaries pass it.
template <class T>
int PassMismatches(std::span<const T> arr, Integer x_value, Integer y_value) {
  using E = mindist::internal::ScanElement<T>;
  using mindist::internal::one_pass::Pass;
  const Seen seen = SeenIn(arr, x_value, y_value);
  auto at = [](Integer pos, std::uint64_t none) {
    return pos < 0 ? none : static_cast<std::uint64_t>(pos);
  };
  PiecePass want;
  want.first_x = at(seen.first_x, PiecePass::kNone);
  want.first_y = at(seen.first_y, PiecePass::kNone);
  want.last_x = at(seen.last_x, Pass::kNotSeen);
  want.last_y = at(seen.last_y, Pass::kNotSeen);
  want.min_dist = static_cast<std::uint64_t>(seen.min_dist);
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): signed and unsigned may alias
  const std::span<const E> elements(reinterpret_cast<const E*>(arr.data()), arr.size());
  const auto x = static_cast<E>(static_cast<T>(x_value));
  const auto y = static_cast<E>(static_cast<T>(y_value));
  int mismatches = 0;
  for (const mindist::internal::Kernel& kernel : mindist::internal::Kernels()) {
    if (!kernel.supported()) continue;
    PiecePass got{};
    kernel.scans<T>().piece(elements, x, y, &got);
    if (Text(got) != Text(want)) {
      ++mismatches;
      ADD_FAILURE() << kernel.name << ": " << Text(got) << ", the loop says " << Text(want) << ", "
                    << Describe(arr, x_value, y_value);
    }
  }
  return mismatches;
}

// Every kernel's pass over a piece, on random sequences of T, against the plain loop.
TYPED_TEST(Pieces, EveryKernelsPassMatchesAPlainLoop) {
  using T = TypeParam;
  Random rng(sizeof(T) * 2 + std::is_signed_v<T>);
  int failures = 0;
  for (int round = 0; round < 3000 && failures < 10; ++round) {
    const Drawn<T> drawn = Draw<T>(rng, false);
    failures += PassMismatches(drawn.arr, drawn.x, drawn.y);
  }
}

// Every kernel's pass over pieces that end at and around the ends of the vector passes' blocks and
// groups of blocks (64 to 512 positions), from every start within a 64-byte line: x and y side by
// side at the start, so that the rest is taken once the smallest distance is 1, then neither, or
// alternating values, or x alone; and x at the very end. In the load-checking build a group or a
// block read past the piece's end stops the test.
TYPED_TEST(Pieces, EveryKernelsPassAtTheEndsOfBlocksAndGroups) {
  using T = TypeParam;
  constexpr std::size_t kLine = 64 / sizeof(T);
  const struct {
    const char* name;
    T (*value)(std::size_t pos);
  } kFillings[] = {
      {"neither", [](std::size_t) -> T { return 0; }},
      {"alternating", [](std::size_t pos) -> T { return pos % 2 == 0 ? 3 : 6; }},
      {"x alone", [](std::size_t) -> T { return 3; }},
  };
  std::vector<std::size_t> lengths;
  for (const std::size_t end : std::array<std::size_t, 5>{64, 128, 256, 512, 1024}) {
    for (const std::size_t length : {end - 1, end, end + 1}) lengths.push_back(length);
  }
  std::vector<T> storage(kLine + lengths.back());
  int failures = 0;
  for (const auto& filling : kFillings) {
    for (const std::size_t length : lengths) {
      for (std::size_t start = 0; start < kLine && failures < 10; ++start) {
        const std::span<T> piece = std::span(storage).subspan(start, length);
        for (std::size_t pos = 0; pos < length; ++pos) piece[pos] = filling.value(pos);
        piece[0] = 6;
        piece[1] = 3;
        piece[length - 1] = 3;
        failures += PassMismatches<T>(piece, 3, 6);
      }
    }
  }
}

// Every kernel's masks of a piece of up to 64 positions, on the first 0 to 64 positions of random
// sequences of T (starting anywhere in a line): bit k of each mask set exactly when position k
// holds its value, as a plain comparison of each position finds.
TYPED_TEST(Pieces, EveryKernelsBlockMasksMatchAPlainLoop) {
  using T = TypeParam;
  using E = mindist::internal::ScanElement<T>;
  Random rng(50 + sizeof(T) * 2 + std::is_signed_v<T>);
  int failures = 0;
  for (int round = 0; round < 3000 && failures < 10; ++round) {
    const Drawn<T> drawn = Draw<T>(rng, false);
    const auto length =
        std::min<std::size_t>(drawn.arr.size(), static_cast<std::size_t>(Uniform(rng, 0, 64)));
    const std::span<const T> piece = drawn.arr.first(length);
    std::uint64_t want_x = 0;
    std::uint64_t want_y = 0;
    for (std::size_t k = 0; k < piece.size(); ++k) {
      if (static_cast<Integer>(piece[k]) == drawn.x) want_x |= std::uint64_t{1} << k;
      if (static_cast<Integer>(piece[k]) == drawn.y) want_y |= std::uint64_t{1} << k;
    }
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): signed and unsigned may alias
    const std::span<const E> elements(reinterpret_cast<const E*>(piece.data()), piece.size());
    const auto x = static_cast<E>(static_cast<T>(drawn.x));
    const auto y = static_cast<E>(static_cast<T>(drawn.y));
    for (const mindist::internal::Kernel& kernel : mindist::internal::Kernels()) {
      if (!kernel.supported()) continue;
      const mindist::internal::one_pass::Masks got =
          kernel.scans<T>().piece(elements, x, y, nullptr);
      if (got.x != want_x || got.y != want_y) {
        ++failures;
        ADD_FAILURE() << kernel.name << ": masks " << std::hex << got.x << " and " << got.y
                      << ", the loop says " << want_x << " and " << want_y << std::dec << ", "
                      << Describe(piece, drawn.x, drawn.y);
      }
    }
  }
}

// Random sequences of T cut at random places, and every way of cutting short ones into two and
// three pieces: the pieces' summaries, combined in a random grouping, are the whole's.
TYPED_TEST(Pieces, CombinedSummariesOfAnyCutsAreTheWholes) {
  using T = TypeParam;
  Random rng(100 + sizeof(T) * 2 + std::is_signed_v<T>);
  int failures = 0;
  for (int round = 0; round < 2000 && failures < 10; ++round) {
    const Drawn<T> drawn = Draw<T>(rng, true);
    const auto cuts = DrawCuts(rng, drawn.arr.size(), sizeof(T));
    if (!CombinesToTheWhole(rng, drawn.arr, cuts, drawn.x, drawn.y)) ++failures;
  }
  for (int round = 0; round < 40 && failures < 10; ++round) {
    Drawn<T> drawn = Draw<T>(rng, false);
    const auto arr = drawn.arr.first(std::min<std::size_t>(drawn.arr.size(), 14));
    for (std::size_t first = 0; first <= arr.size(); ++first) {
      for (std::size_t second = first; second <= arr.size(); ++second) {
        if (!CombinesToTheWhole(rng, arr, {first, second}, drawn.x, drawn.y)) ++failures;
      }
    }
  }
}

// A stream fed the pieces of random cuts: after every piece its answer is minDistOnePass's over the
// sequence so far and its summary that of the sequence so far, and no append allocates.
TYPED_TEST(Pieces, StreamAnswersForEveryPrefix) {
  using T = TypeParam;
  Random rng(200 + sizeof(T) * 2 + std::is_signed_v<T>);
  int failures = 0;
  long allocations = 0;
  for (int round = 0; round < 1000 && failures < 10; ++round) {
    const Drawn<T> drawn = Draw<T>(rng, true);
    const auto cuts = DrawCuts(rng, drawn.arr.size(), sizeof(T));
    mindist::Stream stream(drawn.x, drawn.y);
    EXPECT_EQ(stream.answer(), MaxInt);
    EXPECT_EQ(stream.summary(), Summary{});
    std::size_t end = 0;
    for (const std::span<const T> piece : Cut(drawn.arr, cuts)) {
      const long before = mindist_test::AllocationCount();
      stream.append(piece);
      allocations += mindist_test::AllocationCount() - before;
      end += piece.size();
      const auto prefix = drawn.arr.first(end);
      const Integer want = mindist::minDistOnePass(prefix, std::ssize(prefix), drawn.x, drawn.y);
      const Summary want_summary = OracleSummary(prefix, drawn.x, drawn.y);
      if (stream.answer() != want || stream.summary() != want_summary) {
        ++failures;
        ADD_FAILURE() << "after " << end << " elements the stream says " << stream.answer()
                      << ", minDistOnePass " << want << "; "
                      << testing::PrintToString(stream.summary()) << " against "
                      << testing::PrintToString(want_summary) << ", "
                      << Describe(drawn.arr, drawn.x, drawn.y) << ", " << Describe(cuts);
      }
    }
  }
  EXPECT_EQ(allocations, 0) << "allocations during appends";
}

// A stream fed a sequence in pieces of one length, each length up to a block and one past it:
// every piece but the last is as long, so the pieces meet every start within a vector and the
// stream's state from every kind of piece before. The summary at the end is the whole's.
TYPED_TEST(Pieces, StreamOfShortPiecesOfEveryLength) {
  using T = TypeParam;
  Random rng(300 + sizeof(T) * 2 + std::is_signed_v<T>);
  int failures = 0;
  for (int round = 0; round < 30 && failures < 10; ++round) {
    const Drawn<T> drawn = Draw<T>(rng, false);
    for (std::size_t length = 1; length <= 65 && failures < 10; ++length) {
      mindist::Stream stream(drawn.x, drawn.y);
      for (std::size_t begin = 0; begin < drawn.arr.size(); begin += length) {
        stream.append(drawn.arr.subspan(begin, std::min(length, drawn.arr.size() - begin)));
      }
      const Summary want = OracleSummary(drawn.arr, drawn.x, drawn.y);
      if (stream.summary() != want) {
        ++failures;
        ADD_FAILURE() << "pieces of " << length << ": " << testing::PrintToString(stream.summary())
                      << " against " << testing::PrintToString(want) << ", "
                      << Describe(drawn.arr, drawn.x, drawn.y);
      }
    }
  }
}

// A stream takes pieces of different element types in turn, each searched as numbers.
TEST(Stream, TakesPiecesOfAnyElementType) {
  const std::vector<std::uint8_t> bytes = {255, 3, 1};
  const std::array<std::int16_t, 3> shorts = {-1, 6, 3};
  const std::vector<Integer> integers = {1, 1, 1, 1, 6};
  const std::vector<std::uint64_t> large = {std::uint64_t{1} << 63, 3};
  mindist::Stream stream(3, 6);
  stream.append(bytes);
  EXPECT_EQ(stream.answer(), MaxInt) << "3 alone";
  stream.append(shorts);
  EXPECT_EQ(stream.answer(), 1) << "6 next to 3";
  const mindist::Stream before_integers = stream;
  stream.append(integers);
  stream.append(large);
  // The whole, widened: {255, 3, 1, -1, 6, 3, 1, 1, 1, 1, 6, 2^63, 3}.
  const Summary want = {13, 1, 4, 1, 3, 1};
  EXPECT_EQ(stream.summary(), want);
  EXPECT_EQ(before_integers.summary(), (Summary{6, 1, 4, 1, 2, 1})) << "a copy is a value";
  // -1 is in no position of a std::uint8_t piece, but 255 is, next to the -1 of the next piece.
  mindist::Stream across_types(255, -1);
  across_types.append(std::vector<std::uint8_t>{0, 255});
  across_types.append(std::vector<Integer>{-1});
  EXPECT_EQ(across_types.answer(), 1) << "255 of a uint8_t piece, then -1";
}

// A braced list is a piece of Integers, for a stream as for a summary: empty, of one element, and
// longer, the same as the vector of its elements.
TEST(Stream, TakesBracedLists) {
  mindist::Stream from_lists(3, 6);
  mindist::Stream from_vectors(3, 6);
  from_lists.append({3, 5});
  from_vectors.append(std::vector<Integer>{3, 5});
  from_lists.append({});
  from_vectors.append(std::vector<Integer>{});
  from_lists.append({6});
  from_vectors.append(std::vector<Integer>{6});
  EXPECT_EQ(from_lists.summary(), from_vectors.summary());
  EXPECT_EQ(from_lists.answer(), 2) << "3 5 6";
  from_lists.append({6, 3, 9});
  EXPECT_EQ(from_lists.summary(), (Summary{6, 0, 2, 2, 3, 1})) << "3 5 6 6 3 9";
  EXPECT_EQ(mindist::summarize({3, 5, 6}, 3, 6),
            mindist::summarize(std::vector<Integer>{3, 5, 6}, 3, 6));
  EXPECT_EQ(mindist::summarize({}, 3, 6), Summary{});
}

// Summaries to combine: those of real pieces, and made-up ones whose every field is near 0, near
// MaxInt / 2 or near MaxInt, where sums saturate.
Summary DrawSummary(Random& rng) {
  if (Uniform(rng, 0, 2) == 0) {
    std::vector<Integer> piece(static_cast<std::size_t>(Uniform(rng, 0, 40)));
    for (Integer& value : piece) value = Uniform(rng, 2, 7);
    return mindist::summarize(piece, 3, 6);
  }
  auto field = [&rng] {
    switch (Uniform(rng, 0, 4)) {
      case 0:
        return Uniform(rng, 0, 2);
      case 1:
        return Uniform(rng, 0, 100);
      case 2:
        return MaxInt / 2 + Uniform(rng, -2, 2);
      case 3:
        return MaxInt - Uniform(rng, 0, 100);
      default:
        return MaxInt;
    }
  };
  Summary s;
  s.length = field();
  s.first_x = field();
  s.first_y = field();
  s.x_to_end = field();
  s.y_to_end = field();
  s.min_dist = field();
  return s;
}

TEST(Summaries, CombineIsAssociativeWithTheEmptySummaryAsIdentity) {
  static_assert(mindist::combine(Summary{}, Summary{}) == Summary{});
  Random rng(300);
  int failures = 0;
  for (int round = 0; round < 100'000 && failures < 10; ++round) {
    const Summary a = DrawSummary(rng);
    const Summary b = DrawSummary(rng);
    const Summary c = DrawSummary(rng);
    const Summary left = mindist::combine(mindist::combine(a, b), c);
    const Summary right = mindist::combine(a, mindist::combine(b, c));
    const bool identity =
        mindist::combine(Summary{}, a) == a && mindist::combine(a, Summary{}) == a;
    if (left != right || !identity) {
      ++failures;
      EXPECT_EQ(left, right) << testing::PrintToString(a) << ", " << testing::PrintToString(b)
                             << ", " << testing::PrintToString(c);
      EXPECT_EQ(mindist::combine(Summary{}, a), a) << "empty on the left";
      EXPECT_EQ(mindist::combine(a, Summary{}), a) << "empty on the right";
    }
  }
}

// The empty piece's summary is the default one, for every element type and in C, and a value the
// element type cannot hold is in no position.
TEST(Summaries, EmptyPiecesAndValuesOutsideTheType) {
  const std::vector<std::uint8_t> no_bytes;
  const std::array<std::uint8_t, 3> bytes = {255, 44, 255};
  const std::array<std::int8_t, 2> signed_bytes = {44, 44};  // 300 - 256 is 44
  const std::array<std::uint64_t, 2> large = {std::uint64_t{1} << 63, 1};
  const struct {
    const char* name = "";
    Summary got;
    Summary want;
  } kCases[] = {
      {"empty Sequence", mindist::summarize(mindist::Sequence(), 3, 6), Summary{}},
      {"empty vector of uint8_t", mindist::summarize(no_bytes, 3, 3), Summary{}},
      {"empty span of int32_t", mindist::summarize(std::span<const std::int32_t>(), 0, 0),
       Summary{}},
      {"C, null", mindist::internal::FromC(::mindist_summarize_u16(nullptr, 0, 3, 6)), Summary{}},
      {"C, the empty summary", mindist::internal::FromC(MINDIST_EMPTY_SUMMARY), Summary{}},
      {"-1 and 300 in uint8_t", mindist::summarize(bytes, -1, 300), Summary{3}},
      {"255 and -1 in uint8_t", mindist::summarize(bytes, 255, -1), Summary{3, 0, MaxInt, 1}},
      {"300 in int8_t", mindist::summarize(signed_bytes, 300, 300), Summary{2}},
      {"the smallest Integer's bits in uint64_t",
       mindist::summarize(large, std::numeric_limits<Integer>::min(), 1),
       Summary{2, MaxInt, 1, MaxInt, 1}},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.got, c.want) << c.name;
}

// Past MaxInt a field is MaxInt: a length or position that would be larger, and a distance, which
// then counts as no pair; a smaller distance far into a longer whole stays exact.
TEST(Summaries, FieldsSaturateAtMaxInt) {
  using mindist::combine;
  constexpr Integer kHalf = MaxInt / 2 + 10;
  constexpr Summary kNearPair = {10, 4, 6, 6, 4, 2};  // x at 4, y at 6
  const struct {
    const char* name = "";
    Summary got;
    Summary want;
  } kCases[] = {
      {"lengths", combine({MaxInt - 1}, {5}), {MaxInt}},
      {"a position past MaxInt",
       combine({MaxInt - 2}, {4, 3, MaxInt, 1}),
       {MaxInt, MaxInt, MaxInt, 1}},
      {"a position just below MaxInt",
       combine({MaxInt - 4}, {8, MaxInt, 3, MaxInt, 5}),
       {MaxInt, MaxInt, MaxInt - 1, MaxInt, 5}},
      {"to the end past MaxInt", combine({5, 4, MaxInt, 1}, {MaxInt}), {MaxInt, 4, MaxInt, MaxInt}},
      {"a pair across the join MaxInt - 1 apart",
       combine({MaxInt - 1, 0, MaxInt, MaxInt - 1}, {1, MaxInt, 0, MaxInt, 1}),
       {MaxInt, 0, MaxInt - 1, MaxInt, 1, MaxInt - 1}},
      {"a pair across the join MaxInt apart",
       combine({MaxInt, 0, MaxInt, MaxInt}, {3, MaxInt, 0, MaxInt, 3}),
       {MaxInt, 0, MaxInt, MaxInt, 3, MaxInt}},
      {"a near pair far into a longer whole",
       combine(combine({kHalf}, {kHalf}), kNearPair),
       {MaxInt, MaxInt, MaxInt, 6, 4, 2}},
      {"the nearer of two pairs in saturated pieces",
       combine({MaxInt, 0, 1, MaxInt, MaxInt - 1, 7}, {MaxInt, 0, 3, MaxInt, MaxInt - 3, 3}),
       {MaxInt, 0, 1, MaxInt, MaxInt - 3, 3}},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.got, c.want) << c.name;
}

// A piece of up to a block appended to a summary of a long sequence gives what combine gives with
// the plain loop's summary of the piece, as the fields near and at MaxInt saturate: for a piece
// with neither value, one, or both, after summaries that saw neither, one, or a pair (of 1 and
// of more), each of int64 and of int8 elements.
TEST(Summaries, ShortPiecesAppendedNearMaxInt) {
  using mindist::combine;
  auto of = [](std::vector<Integer> values) {
    return OracleSummary(std::span<const Integer>(values), 3, 6);
  };
  const Summary kLefts[] = {
      {MaxInt - 3},
      {MaxInt},
      combine({MaxInt - 40}, of({1, 3, 1})),
      combine({MaxInt - 100}, of({6, 1, 1, 1})),
      combine(of({1, 3, 6, 1}), {MaxInt - 40}),
      combine(of({3, 1, 1, 1, 1, 6, 1}), {MaxInt - 100}),
      combine(combine({MaxInt - 30}, of({6, 1, 1, 1, 3})), {20}),
      combine(of({6, 1, 3}), {MaxInt}),
  };
  std::vector<std::vector<Integer>> pieces;
  for (const std::size_t length : {1U, 5U, 8U, 63U, 64U}) {
    std::vector<Integer> piece(length, 1);
    pieces.push_back(piece);  // neither value
    for (const Integer value : {3, 6}) {
      for (const std::size_t at : {std::size_t{0}, length / 2, length - 1}) {
        std::vector<Integer> one = piece;
        one[at] = value;
        pieces.push_back(one);
        one.back() = value;
        one.front() = value;
        pieces.push_back(one);
      }
    }
    if (length >= 5) {
      std::vector<Integer> both = piece;
      both[1] = 3;
      both[length - 2] = 6;
      pieces.push_back(both);
      both[2] = 6;
      pieces.push_back(both);
    }
  }
  int failures = 0;
  for (const Summary& left : kLefts) {
    for (const auto& piece : pieces) {
      const Summary want = combine(left, of(piece));
      ::mindist_summary got = mindist::internal::ToC(left);
      ::mindist_append(&got, piece.data(), piece.size(), 3, 6);
      const std::vector<std::int8_t> narrow(piece.begin(), piece.end());
      ::mindist_summary got_i8 = mindist::internal::ToC(left);
      ::mindist_append_i8(&got_i8, narrow.data(), narrow.size(), 3, 6);
      for (const ::mindist_summary& c : {got, got_i8}) {
        if (mindist::internal::FromC(c) != want && ++failures <= 10) {
          ADD_FAILURE() << testing::PrintToString(mindist::internal::FromC(c)) << " against "
                        << testing::PrintToString(want) << " after " << testing::PrintToString(left)
                        << ", a piece of " << piece.size();
        }
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

// Each C summary function agrees with the plain loop on the same numbers, and mindist_combine with
// combine.
TEST(CInterface, SummariesAgreeWithTheLoop) {
  std::vector<Integer> values(100, 1);
  values[5] = 3;
  values[40] = 6;
  values[41] = 3;
  values[90] = 6;
  auto as = [&values]<class T>(T /*type*/) { return std::vector<T>(values.begin(), values.end()); };
  const auto i8 = as(std::int8_t{});
  const auto u8 = as(std::uint8_t{});
  const auto i16 = as(std::int16_t{});
  const auto u16 = as(std::uint16_t{});
  const auto i32 = as(std::int32_t{});
  const auto u32 = as(std::uint32_t{});
  const auto u64 = as(std::uint64_t{});
  const struct {
    const char* name;
    ::mindist_summary got;
  } kCases[] = {
      {"mindist_summarize", ::mindist_summarize(values.data(), values.size(), 3, 6)},
      {"mindist_summarize_i8", ::mindist_summarize_i8(i8.data(), i8.size(), 3, 6)},
      {"mindist_summarize_u8", ::mindist_summarize_u8(u8.data(), u8.size(), 3, 6)},
      {"mindist_summarize_i16", ::mindist_summarize_i16(i16.data(), i16.size(), 3, 6)},
      {"mindist_summarize_u16", ::mindist_summarize_u16(u16.data(), u16.size(), 3, 6)},
      {"mindist_summarize_i32", ::mindist_summarize_i32(i32.data(), i32.size(), 3, 6)},
      {"mindist_summarize_u32", ::mindist_summarize_u32(u32.data(), u32.size(), 3, 6)},
      {"mindist_summarize_u64", ::mindist_summarize_u64(u64.data(), u64.size(), 3, 6)},
  };
  const Summary want = OracleSummary(mindist::Sequence(values), 3, 6);
  for (const auto& c : kCases) EXPECT_EQ(mindist::internal::FromC(c.got), want) << c.name;
  const Summary left = mindist::summarize(mindist::Sequence(values).first(41), 3, 6);
  const Summary right = mindist::summarize(mindist::Sequence(values).subspan(41), 3, 6);
  EXPECT_EQ(mindist::internal::FromC(
                ::mindist_combine(mindist::internal::ToC(left), mindist::internal::ToC(right))),
            mindist::combine(left, right));
}

}  // namespace
