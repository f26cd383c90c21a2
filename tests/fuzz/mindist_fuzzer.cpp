// Fuzz target: decodes its input into a sequence, a count and two values, and aborts when the
// searches and the oracles disagree. Both searches and every kernel of each that the CPU can run
// are checked, for sequences of every element width.
//
// Input layout: byte 0 picks the count, from three below zero to two past the end; bytes 1 and 2
// the two values; every further byte one element. A byte below 128 stands for the small value
// byte - 64, so that values repeat; a byte from 128 on picks one of a few extreme values.
//
// A count past the end must stop the process exactly when the pair-by-pair scan would read past
// the end. That decision is checked against the literal oracle first; the search is then called
// only when it must return, so that one run can try many inputs.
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

// The same sequence as elements of type T, each value converted to T (wrapping where T cannot
// hold it), searched with x and y as they are: the searches of T's width, and every kernel's scans
// of it, against the oracle, which compares as numbers.
template <class T>
void CheckWidth(const std::vector<Integer>& values, Integer n, Integer x, Integer y) {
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
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  std::vector<Integer> arr;
  arr.reserve(size - 3);
  for (std::size_t i = 3; i < size; ++i) arr.push_back(Decode(data[i]));
  const auto length = static_cast<Integer>(arr.size());
  const Integer n = length + 2 - Integer{data[0]} % (length + 6);
  const Integer x = Decode(data[1]);
  const Integer y = Decode(data[2]);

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
    CheckWidth<std::int8_t>(arr, n, x, y);
    CheckWidth<std::uint8_t>(arr, n, x, y);
    CheckWidth<std::int16_t>(arr, n, x, y);
    CheckWidth<std::uint16_t>(arr, n, x, y);
    CheckWidth<std::int32_t>(arr, n, x, y);
    CheckWidth<std::uint32_t>(arr, n, x, y);
    CheckWidth<std::uint64_t>(arr, n, x, y);
  }
  return 0;
}
