/* The program's job written as plain C, the yardstick for its start-up cost. */
#include <inttypes.h>
#include <stdint.h>
#include <stdio.h>

/* Scans each pair of positions in a fixed table and prints the smallest distance between two given
   values. */
static int64_t Abs(int64_t x) { return x < 0 ? -x : x; }

static int64_t minDist(const int64_t* arr, int64_t n, int64_t x, int64_t y) {
  /* Returned unchanged when no pair matches, as for n below 2. */
  int64_t min_dist = INT64_MAX;
  for (int64_t i = 0; i < n; ++i) {
    for (int64_t j = i + 1; j < n; ++j) {
      if ((arr[i] == x && arr[j] == y) || (arr[i] == y && arr[j] == x)) {
        const int64_t distance = Abs(i - j);
        if (distance < min_dist) min_dist = distance;
      }
    }
  }
  return min_dist;
}

int main(void) {
  const int64_t arr[12] = {3, 5, 4, 2, 6, 5, 6, 6, 5, 4, 8, 3};
  /* Prints 4, from indexes 0 and 4; the casts give the variadic call the 64-bit arguments PRId64
     expects. */
  printf("Minimum distance between %" PRId64 " and %" PRId64 " is %" PRId64, (int64_t)3, (int64_t)6,
         minDist(arr, 12, 3, 6));
  return 0;
}
