// How failure messages show a Summary: its six fields by name.
#ifndef MINDIST_TESTS_SUMMARY_PRINT_HPP_
#define MINDIST_TESTS_SUMMARY_PRINT_HPP_

#include <mindist/search.hpp>
#include <ostream>

namespace mindist {
inline void PrintTo(const Summary& s, std::ostream* out) {
  *out << "{length " << s.length << ", first_x " << s.first_x << ", first_y " << s.first_y
       << ", x_to_end " << s.x_to_end << ", y_to_end " << s.y_to_end << ", min_dist " << s.min_dist
       << "}";
}
}  // namespace mindist

#endif  // MINDIST_TESTS_SUMMARY_PRINT_HPP_
