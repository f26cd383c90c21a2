/*
 * Searches a small fixed table and turns the output's success into the exit status.
 */
#include <array>
#include <cstdio>
#include <iterator>
#include <mindist/search.hpp>

#include "report.hpp"

int main() {
  const std::array<mindist::Integer, 12> arr = {3, 5, 4, 2, 6, 5, 6, 6, 5, 4, 8, 3};
  const mindist::Integer x = 3;
  const mindist::Integer y = 6;
  // The distance is 4, from positions 0 and 4, and again 7 and 11.
  mindist::WriteReport(stdout, x, y, mindist::minDist(arr, std::ssize(arr), x, y));
  return mindist::FinishOutput(stdout, "min-dist: write error");
}
