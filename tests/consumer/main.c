#include <inttypes.h>
#include <mindist/search.h>
#include <stdio.h>

int main(void) {
  const int64_t values[6] = {7, -1, 4, 7, 9, -1};
  // Closest positions holding 7 and -1, in either order: positions 0 and 1.
  const int64_t d = mindist_min_dist(values, 6, 6, 7, -1);
  const int64_t one_pass = mindist_min_dist_one_pass(values, 6, 6, 7, -1);
  printf("%" PRId64 " %" PRId64 "\n", d, one_pass);  // 1 1
  // The same values as int32_t, through that width's functions.
  const int32_t narrow[6] = {7, -1, 4, 7, 9, -1};
  // The sequence in two pieces, {7, -1, 4} and {7, 9, -1}: their summaries combined.
  struct mindist_summary whole = MINDIST_EMPTY_SUMMARY;
  whole = mindist_combine(whole, mindist_summarize(values, 3, 7, -1));
  whole = mindist_combine(whole, mindist_summarize_i32(narrow + 3, 3, 7, -1));
  const int same = mindist_min_dist_i32(narrow, 6, 6, 7, -1) == d &&
                   mindist_min_dist_one_pass_i32(narrow, 6, 6, 7, -1) == d && whole.min_dist == d &&
                   whole.length == 6 && whole.x_to_end == 3;
  return same ? 0 : 1;
}
