// The one sentence the program prints.
#ifndef MINDIST_REPORT_HPP_
#define MINDIST_REPORT_HPP_

#include <cstdio>

#include "search.hpp"

namespace mindist {

// Writes "Minimum distance between X and Y is D" to `out`, each number in plain decimal with a
// leading minus sign when negative, and no line terminator. The sentence is composed whole and
// handed to `out` in one call; the outcome of the write is not examined. A distance of `MaxInt`
// (no pair found) is printed like any other number.
void WriteReport(std::FILE* out, Integer x, Integer y, Integer distance) noexcept;

}  // namespace mindist

#endif  // MINDIST_REPORT_HPP_
