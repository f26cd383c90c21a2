// The scalar half of the vector pairwise scans: a batch of earlier positions holding x or y, and
// how each of them takes its nearest later partner once a pass over the positions beyond the
// batch has found the first x and y there. The AVX2 and AVX-512 scans share it. Nothing here is
// compiled for more than the baseline instruction set, and all of it is inlined into the kernels
// that call it.
#ifndef MINDIST_SCAN_BATCH_HPP_
#define MINDIST_SCAN_BATCH_HPP_

#include <algorithm>
#include <mindist/search.hpp>

// Positions in a batch are indexed below its count, at most kBatch.
// NOLINTBEGIN(cppcoreguidelines-pro-bounds-constant-array-index)

namespace mindist::internal::scan_batch {

// Earlier positions that share one pass over the later ones.
inline constexpr int kBatch = 8;

// Up to kBatch positions holding x or y, in increasing order. The positions between two of them
// hold neither value, so each one's nearest partner is a later one of the batch or lies beyond
// its last position. `pos` is written below `count` before it is read, so it is left uninitialised:
// clearing it would add kBatch stores to every batch.
struct Batch {  // NOLINT(cppcoreguidelines-pro-type-member-init)
  Integer pos[kBatch];
  int count = 0;
  unsigned holds_x = 0;  // bit t: pos[t] holds x (else y)

  [[nodiscard, gnu::always_inline]] bool Full() const noexcept { return count == kBatch; }
  [[gnu::always_inline]] void Add(Integer at, bool is_x) noexcept {
    pos[count] = at;
    holds_x |= static_cast<unsigned>(is_x) << count;
    ++count;
  }
  // Whether some position's partner is x (it holds y), and whether some position's is y.
  [[nodiscard, gnu::always_inline]] bool NeedsX() const noexcept {
    return holds_x != (1U << count) - 1;
  }
  [[nodiscard, gnu::always_inline]] bool NeedsY() const noexcept { return holds_x != 0; }
  // The first position after the batch's last.
  [[nodiscard, gnu::always_inline]] Integer Beyond() const noexcept { return pos[count - 1] + 1; }
};

// The smaller of `min_dist` and the distance from each position of `batch` to its nearest later
// partner, where `first_x` and `first_y` are the first x and y beyond the batch, `n` where there
// is none; with a single partner value needed, the other one is never asked for. The batch is
// walked backwards, each position taking the nearest partner seen so far, which is the nearer of
// that first one and its later batch-mates.
[[nodiscard, gnu::always_inline]] inline Integer Nearest(Integer min_dist, const Batch& batch,
                                                         Integer first_x, Integer first_y,
                                                         Integer n, Integer x, Integer y) noexcept {
  Integer next_x = first_x;
  Integer next_y = first_y;
  for (int t = batch.count - 1; t >= 0; --t) {
    const bool is_x = ((batch.holds_x >> t) & 1U) != 0;
    const Integer nearest = is_x ? next_y : next_x;
    if (nearest < n) min_dist = std::min(min_dist, nearest - batch.pos[t]);
    next_x = is_x ? batch.pos[t] : next_x;
    next_y = is_x && x != y ? next_y : batch.pos[t];
  }
  return min_dist;
}

}  // namespace mindist::internal::scan_batch

// NOLINTEND(cppcoreguidelines-pro-bounds-constant-array-index)

#endif  // MINDIST_SCAN_BATCH_HPP_
