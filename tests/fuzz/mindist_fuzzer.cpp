// Fuzz target: decodes its input into a sequence, a count, two values and a cutting of the sequence
// into pieces, and aborts when the searches, the summaries and the oracles disagree. Both searches
// and every kernel of each that the CPU can run are checked, for sequences of every element width;
// so are the pieces' summaries, combined in the grouping the input chooses, and a stream fed the
// pieces, against minDistOnePass over the whole and a plain loop.
//
// Input layout: byte 0 picks the count, from three below zero to two past the end; bytes 1 and 2
// the two values; byte 3 the number of cuts c, from 0 to 8; then c bytes, the lengths of the first
// c pieces (each at most what is left; the last piece is the rest), and c bytes, one for each
// combine of two summaries, that choose where the summaries are split in two; every further byte
// one element. A byte below 128 stands for the small value byte - 64, so that values repeat; a
// byte from 128 on picks one of a few extreme values.
//
// A count past the end must stop the process exactly when the pair-by-pair scan would read past
// the end. That decision is checked against the literal oracle first; the search is then called
// only when it must return, so that one run can try many inputs.
#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mindist/search.hpp>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "kernels.hpp"
#include "oracle.hpp"

namespace {

using mindist::Integer;

Integer Decode(std::uint8_t byte) {
  constexpr Integer kMin = std::numeric_limits<Integer>::min();
  constexpr Integer kMax = std::numeric_limits<Integer>::max();
  constexpr Integer kWide[] = {kMin, kMin + 1, kMax, kMax - 1, 1 << 20, -(1 << 20), 1000, -1000};
  if (byte < 128) return Integer{byte} - 64;
  return kWide[byte % std::size(kWide)];
}

[[noreturn]] void Mismatch(const char* what, Integer length, Integer n, Integer x, Integer y,
                           Integer got, Integer want) {
  (void)std::fprintf(stderr,
                     "mismatch in %s: length %" PRId64 ", n %" PRId64 ", x %" PRId64 ", y %" PRId64
                     ": got %" PRId64 ", oracle %" PRId64 "\n",
                     what, length, n, x, y, got, want);
  std::abort();
}

[[noreturn]] void SummaryMismatch(const char* what, const char* width, Integer length, Integer x,
                                  Integer y, const mindist::Summary& got,
                                  const mindist::Summary& want) {
  auto fields = [](const mindist::Summary& s) {
    char text[160];
    (void)std::snprintf(text, sizeof(text),
                        "{length %" PRId64 ", first_x %" PRId64 ", first_y %" PRId64
                        ", x_to_end %" PRId64 ", y_to_end %" PRId64 ", min_dist %" PRId64 "}",
                        s.length, s.first_x, s.first_y, s.x_to_end, s.y_to_end, s.min_dist);
    return std::string(text);
  };
  (void)std::fprintf(stderr,
                     "mismatch in %s of %s: length %" PRId64 ", x %" PRId64 ", y %" PRId64
                     ": got %s, plain loop %s\n",
                     what, width, length, x, y, fields(got).c_str(), fields(want).c_str());
  std::abort();
}

// Where the input cuts the sequence into pieces, and how it groups their summaries.
struct Cutting {
  std::vector<std::size_t> ends;           // each piece's end, in order; the last is the length
  std::span<const std::uint8_t> grouping;  // a byte for each combine
};

// The summaries combined in order, grouped as the bytes of `grouping` choose: the first splits the
// summaries in two, after 1 to all but one of them, and each side is combined the same way with
// the bytes that follow, the left side's first. Takes one byte for each combine.
mindist::Summary CombineAsChosen(std::span<const mindist::Summary> summaries,
                                 std::span<const std::uint8_t>& grouping) {
  if (summaries.empty()) return mindist::Summary{};
  if (summaries.size() == 1) return summaries.front();
  const std::size_t split = 1 + grouping.front() % (summaries.size() - 1);
  grouping = grouping.subspan(1);
  const mindist::Summary left = CombineAsChosen(summaries.first(split), grouping);
  return mindist::combine(left, CombineAsChosen(summaries.subspan(split), grouping));
}

// The pieces of `arr` as `cutting` cuts it: each piece's summary against the plain loop's; a
// stream fed the pieces one by one, whose answer after each is the oracle's for the sequence so
// far and whose summary at the end is the plain loop's of the whole; and the summaries combined
// as `cutting` groups them, which must be the same, with minDistOnePass's answer for the whole.
template <class T>
void CheckPieces(std::span<const T> arr, const Cutting& cutting, Integer x, Integer y,
                 const char* width) {
  const auto length = std::ssize(arr);
  std::vector<mindist::Summary> summaries;
  mindist::Stream stream(x, y);
  std::size_t begin = 0;
  for (const std::size_t end : cutting.ends) {
    const std::span<const T> piece = arr.subspan(begin, end - begin);
    summaries.push_back(mindist::summarize(piece, x, y));
    if (const mindist::Summary want = mindist_test::OracleSummary(piece, x, y);
        summaries.back() != want) {
      SummaryMismatch("summarize of a piece", width, std::ssize(piece), x, y, summaries.back(),
                      want);
    }
    stream.append(piece);
    const auto so_far = static_cast<Integer>(end);
    if (const Integer want = mindist_test::OracleMinDistOf(arr, so_far, x, y);
        stream.answer() != want) {
      Mismatch("the stream's answer so far", length, so_far, x, y, stream.answer(), want);
    }
    begin = end;
  }
  const mindist::Summary whole = mindist_test::OracleSummary(arr, x, y);
  if (stream.summary() != whole) {
    SummaryMismatch("the stream's summary", width, length, x, y, stream.summary(), whole);
  }
  std::span<const std::uint8_t> grouping = cutting.grouping;
  const mindist::Summary combined = CombineAsChosen(summaries, grouping);
  if (combined != whole) {
    SummaryMismatch("the combined summaries", width, length, x, y, combined, whole);
  }
  if (const Integer one_pass = mindist::minDistOnePass(arr, length, x, y);
      mindist::answer(combined) != one_pass) {
    Mismatch("the combined summaries' answer against minDistOnePass", length, length, x, y,
             mindist::answer(combined), one_pass);
  }
}

// The same sequence as elements of type T, each value converted to T (wrapping where T cannot
// hold it), searched with x and y as they are: the searches of T's width, and every kernel's scans
// of it, against the oracle, which compares as numbers.
template <class T>
void CheckWidth(const std::vector<Integer>& values, const Cutting& cutting, Integer n, Integer x,
                Integer y) {
  std::vector<T> arr;
  arr.reserve(values.size());
  for (const Integer value : values) arr.push_back(static_cast<T>(value));
  const auto length = static_cast<Integer>(arr.size());
  const std::span<const T> sequence = arr;
  const Integer want = mindist_test::OracleMinDistOf(sequence, n, x, y);
  constexpr const char* kWidths[2][4] = {{"u8", "u16", "u32", "u64"}, {"i8", "i16", "i32", "i64"}};
  const char* const width = kWidths[std::is_signed_v<T>][std::countr_zero(sizeof(T))];
  char what[64];
  if (const Integer got = mindist::minDist(arr, n, x, y); got != want) {
    (void)std::snprintf(what, sizeof(what), "minDist of %s", width);
    Mismatch(what, length, n, x, y, got, want);
  }
  if (const Integer got = mindist::minDistOnePass(arr, n, x, y); got != want) {
    (void)std::snprintf(what, sizeof(what), "minDistOnePass of %s", width);
    Mismatch(what, length, n, x, y, got, want);
  }
  for (const mindist::internal::Kernel& kernel : mindist::internal::Kernels()) {
    if (!kernel.supported()) continue;
    const auto& scans = kernel.scans<T>();
    for (const auto& [pass, scan] : {std::pair{"scan", scans.scan}, {"one pass", scans.one_pass}}) {
      if (const Integer got = mindist::internal::MinDistWith<T>(scan, sequence, n, x, y);
          got != want) {
        (void)std::snprintf(what, sizeof(what), "%s %s of %s", kernel.name, pass, width);
        Mismatch(what, length, n, x, y, got, want);
      }
    }
  }
  CheckPieces(sequence, cutting, x, y, width);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  if (input.size() < 4) return 0;
  const std::size_t cuts = input[3] % 9;
  if (input.size() < 4 + 2 * cuts) return 0;
  std::vector<Integer> arr;
  arr.reserve(input.size() - 4 - 2 * cuts);
  for (const std::uint8_t byte : input.subspan(4 + 2 * cuts)) arr.push_back(Decode(byte));
  const auto length = static_cast<Integer>(arr.size());
  const Integer n = length + 2 - Integer{input[0]} % (length + 6);
  const Integer x = Decode(input[1]);
  const Integer y = Decode(input[2]);
  Cutting cutting;
  std::size_t end = 0;
  for (const std::uint8_t piece : input.subspan(4, cuts)) {
    end += std::min<std::size_t>(piece, arr.size() - end);
    cutting.ends.push_back(end);
  }
  cutting.ends.push_back(arr.size());
  cutting.grouping = input.subspan(4 + cuts, cuts);
  CheckPieces<Integer>(arr, cutting, x, y, "i64");

  const bool stops = mindist::internal::ReadsPastTheEnd<Integer>(arr, n, x, y);
  const bool must_stop = mindist_test::OracleReadsPastTheEnd(arr, n, x, y);
  if (stops != must_stop) {
    Mismatch("the stop decision", length, n, x, y, static_cast<Integer>(stops),
             static_cast<Integer>(must_stop));
  }
  if (stops) return 0;

  const Integer want = mindist_test::OracleMinDist(arr, n < length ? n : length, x, y);
  const Integer by_min_dist = mindist::minDist(arr, n, x, y);
  if (by_min_dist != want) Mismatch("minDist", length, n, x, y, by_min_dist, want);
  const Integer by_one_pass = mindist::minDistOnePass(arr, n, x, y);
  if (by_one_pass != by_min_dist) {
    Mismatch("minDistOnePass against minDist", length, n, x, y, by_one_pass, by_min_dist);
  }
  for (const mindist::internal::Kernel& kernel : mindist::internal::Kernels()) {
    if (!kernel.supported()) continue;
    const Integer by_kernel =
        mindist::internal::MinDistWith<Integer>(kernel.i64.scan, arr, n, x, y);
    if (by_kernel != want) Mismatch(kernel.name, length, n, x, y, by_kernel, want);
    const Integer by_kernel_pass =
        mindist::internal::MinDistWith<Integer>(kernel.i64.one_pass, arr, n, x, y);
    if (by_kernel_pass != want) {
      Mismatch((std::string(kernel.name) + " one pass").c_str(), length, n, x, y, by_kernel_pass,
               want);
    }
  }
  // Every other width, on counts that stay inside the sequence.
  if (n <= length) {
    CheckWidth<std::int8_t>(arr, cutting, n, x, y);
    CheckWidth<std::uint8_t>(arr, cutting, n, x, y);
    CheckWidth<std::int16_t>(arr, cutting, n, x, y);
    CheckWidth<std::uint16_t>(arr, cutting, n, x, y);
    CheckWidth<std::int32_t>(arr, cutting, n, x, y);
    CheckWidth<std::uint32_t>(arr, cutting, n, x, y);
    CheckWidth<std::uint64_t>(arr, cutting, n, x, y);
  }
  return 0;
}
