// The portable kernel, written for any CPU: the one the searches use below every other kernel's
// shortest counts, and on a CPU that runs no other. It is plain scalar code, built for the
// baseline, and every read goes through Read (checked_reads.hpp).
#include <algorithm>
#include <cstdint>
#include <mindist/search.hpp>
#include <span>

#include "checked_reads.hpp"
#include "generic/one_pass_block.hpp"
#include "generic/piece_pairs.hpp"
#include "kernels.hpp"

namespace mindist::internal::portable {
namespace {

// The pairs are scanned by earlier position `i`. A pair qualifies only when arr[i] holds x or y,
// and then only if arr[j] holds the other one, its partner; so arr[i] is read once per `i`, and
// for the positions that match, every later position is compared with the partner. From the
// first match within generic::kMaskPositions of the end, the positions left are compared with both
// values once instead, and the pairs among them are measured on the two masks, as a vector scan
// measures a piece's: so every pair that can qualify is still compared, a mask of later positions
// at a time, and a short sequence of near matches costs a pass over it rather than one per match.
template <class E>
[[nodiscard]] Integer Scan(std::span<const E> arr, E x, E y) noexcept {
  [[maybe_unused]] const ReadableRange range("scalar", arr);
  const auto n = static_cast<Integer>(arr.size());
  auto at = [data = arr.data()](Integer pos) { return Read(data, pos); };
  Integer min_dist = MaxInt;
  for (Integer i = 0; i + 1 < n; ++i) {
    const E here = at(i);
    if (here != x && here != y) continue;
    if (n - i <= generic::kMaskPositions) {
      // Taken from the end, so that each mask grows by a doubling and an addition.
      std::uint64_t xs = 0;
      std::uint64_t ys = 0;
      for (Integer pos = n - 1; pos >= i; --pos) {
        const E value = at(pos);
        xs = xs * 2 + std::uint64_t{value == x};
        ys = ys * 2 + std::uint64_t{value == y};
      }
      return generic::NearestInPiece<generic::kMaskPositions>(xs, ys, x == y, min_dist);
    }
    const E partner = here == x ? y : x;
    // Distances grow with j, so the nearest later partner gives this i's smallest one. Scanning
    // every later position downwards and keeping the last match seen finds it without a branch.
    Integer nearest = 0;  // distance to the nearest partner; 0 while none is seen
    for (Integer gap = n - 1 - i; gap > 0; --gap) {
      if (at(i + gap) == partner) nearest = gap;
    }
    if (nearest > 0) min_dist = std::min(min_dist, nearest);
  }
  return min_dist;
}

// The one pass over `arr`, as an S: one_pass::Pass for minDistOnePass, PiecePass for a piece's
// summary; it goes on from `pass`, what was seen before `arr`. A position holding x is a partner
// for the y seen last before it, and one holding y for the x seen last; both distances are taken
// from the positions as they stood before this one, so that with x == y a position never pairs
// with itself (one_pass::Step, which the vector passes use for their single positions too). The
// choices are plain conditional expressions, which the compiler may turn into branches on whether
// a position holds x or y.
template <class S, class E>
[[nodiscard]] S PassOver(std::span<const E> arr, E x, E y, S pass) noexcept {
  [[maybe_unused]] const ReadableRange range("scalar", arr);
  const auto n = static_cast<Integer>(arr.size());
  for (Integer pos = 0; pos < n; ++pos) {
    one_pass::Step(pass, static_cast<std::uint64_t>(pos), Read(arr.data(), pos), x, y);
  }
  return pass;
}

template <class E>
[[nodiscard]] Integer OnePass(std::span<const E> arr, E x, E y) noexcept {
  return static_cast<Integer>(PassOver(arr, x, y, one_pass::Pass{}).min_dist);
}

// The masks of a piece of at most kBlockPositions positions.
template <class E>
[[nodiscard]] one_pass::Masks BlockMasks(std::span<const E> arr, E x, E y) noexcept {
  [[maybe_unused]] const ReadableRange range("scalar", arr);
  one_pass::Masks masks{0, 0};
  const auto n = static_cast<Integer>(arr.size());
  for (Integer pos = 0; pos < n; ++pos) {
    const E value = Read(arr.data(), pos);
    masks.x |= one_pass::Mask{value == x} << pos;
    masks.y |= one_pass::Mask{value == y} << pos;
  }
  return masks;
}

template <class E>
one_pass::Masks Piece(std::span<const E> arr, E x, E y, one_pass::PiecePass* pass) noexcept {
  if (pass == nullptr) return BlockMasks(arr, x, y);
  *pass = PassOver(arr, x, y, *pass);
  return {0, 0};
}

template <class E>
constexpr ScansOf<E> kOf = {&Scan<E>, &OnePass<E>, &Piece<E>, 0, 0};

}  // namespace

constinit const Kernel kKernel = {
    "scalar",         0, "nothing", nullptr, kOf<std::int8_t>, kOf<std::int16_t>, kOf<std::int32_t>,
    kOf<std::int64_t>};

}  // namespace mindist::internal::portable
