// A GoogleTest fixture that runs each test once for every kernel of the searches, skipping those
// the CPU under test cannot run.
#ifndef MINDIST_TESTS_KERNEL_TEST_HPP_
#define MINDIST_TESTS_KERNEL_TEST_HPP_

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "kernels.hpp"

namespace mindist::internal {
// Names a kernel in GoogleTest's messages.
inline void PrintTo(const Kernel& kernel, std::ostream* out) { *out << kernel.name; }
}  // namespace mindist::internal

namespace mindist_test {

// Derive a fixture from it and instantiate that on every kernel with
//   INSTANTIATE_TEST_SUITE_P(All, Fixture, testing::ValuesIn(mindist::internal::Kernels()),
//                            mindist_test::KernelName);
class KernelTest : public testing::TestWithParam<mindist::internal::Kernel> {
 protected:
  void SetUp() override {
    if (!GetParam().supported()) {
      GTEST_SKIP() << "this CPU cannot run " << GetParam().name << ", which needs "
                   << GetParam().needs_text;
    }
  }
  // minDist's whole contract, with this test's kernel doing the search.
  [[nodiscard]] static mindist::Integer Search(mindist::Sequence arr, mindist::Integer n,
                                               mindist::Integer x, mindist::Integer y) {
    return mindist::internal::MinDistWith(GetParam().i64.scan, arr, n, x, y);
  }
  // The same contract, with this test's one-pass kernel doing the search, as in minDistOnePass.
  [[nodiscard]] static mindist::Integer OnePass(mindist::Sequence arr, mindist::Integer n,
                                                mindist::Integer x, mindist::Integer y) {
    return mindist::internal::MinDistWith(GetParam().i64.one_pass, arr, n, x, y);
  }
};

inline std::string KernelName(const testing::TestParamInfo<mindist::internal::Kernel>& info) {
  return info.param.name;
}

}  // namespace mindist_test

#endif  // MINDIST_TESTS_KERNEL_TEST_HPP_
