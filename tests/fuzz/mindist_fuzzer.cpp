// Fuzz target: decodes its input into a sequence, a count and two values, and aborts when minDist
// and the one-pass oracle disagree.
//
// Input layout: byte 0 picks the count, bytes 1 and 2 the two values, every further byte one
// element. A byte below 128 stands for the small value byte - 64, so that values repeat; a byte
// from 128 on picks one of a few extreme values.
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "oracle.hpp"
#include "search.hpp"

namespace {

using mindist::Integer;

Integer Decode(std::uint8_t byte) {
  constexpr Integer kMin = std::numeric_limits<Integer>::min();
  constexpr Integer kMax = std::numeric_limits<Integer>::max();
  constexpr Integer kWide[] = {kMin, kMin + 1, kMax, kMax - 1, 1 << 20, -(1 << 20), 1000, -1000};
  if (byte < 128) return Integer{byte} - 64;
  return kWide[byte % std::size(kWide)];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  std::vector<Integer> arr;
  arr.reserve(size - 3);
  for (std::size_t i = 3; i < size; ++i) arr.push_back(Decode(data[i]));
  const auto length = static_cast<Integer>(arr.size());
  // From the whole length down to three below zero; never past the end.
  const Integer n = length - Integer{data[0]} % (length + 4);
  const Integer x = Decode(data[1]);
  const Integer y = Decode(data[2]);

  const Integer got = mindist::minDist(arr, n, x, y);
  const Integer want = mindist_test::OracleMinDist(arr, n, x, y);
  if (got != want) {
    (void)std::fprintf(stderr,
                       "mismatch: length %" PRId64 ", n %" PRId64 ", x %" PRId64 ", y %" PRId64
                       ": minDist %" PRId64 ", oracle %" PRId64 "\n",
                       length, n, x, y, got, want);
    std::abort();
  }
  return 0;
}
