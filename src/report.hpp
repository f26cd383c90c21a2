// The one sentence the program prints, and the check that it arrived.
#ifndef MINDIST_REPORT_HPP_
#define MINDIST_REPORT_HPP_

#include <cstdio>
#include <mindist/search.hpp>

namespace mindist {

// Writes "Minimum distance between X and Y is D" to `out`, each number in plain decimal with a
// leading minus sign when negative, and no line terminator. The sentence is composed whole and
// handed to `out` in one call, which holds it until it is flushed; whether it is written is for
// FinishOutput to tell. A distance of `MaxInt` (no pair found) is printed like any other number.
void WriteReport(std::FILE* out, Integer x, Integer y, Integer distance) noexcept;

// Flushes `out` and returns the exit status that says whether everything written to it arrived: 0
// if so; otherwise 1, after writing `error_prefix`, ": ", the system's description of the error
// and a line terminator to standard error.
[[nodiscard]] int FinishOutput(std::FILE* out, const char* error_prefix) noexcept;

}  // namespace mindist

#endif  // MINDIST_REPORT_HPP_
