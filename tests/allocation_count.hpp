// A count of every allocation the test binary makes through operator new, so that a test can show
// that a search or a stream allocates nothing. allocation_count.cpp replaces the global operator
// new and delete; a binary that uses the count links it once.
#ifndef MINDIST_TESTS_ALLOCATION_COUNT_HPP_
#define MINDIST_TESTS_ALLOCATION_COUNT_HPP_

namespace mindist_test {

// The number of calls of operator new so far in this process, on every thread.
[[nodiscard]] long AllocationCount() noexcept;

}  // namespace mindist_test

#endif  // MINDIST_TESTS_ALLOCATION_COUNT_HPP_
