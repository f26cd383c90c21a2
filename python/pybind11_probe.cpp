// The benchmark's yardstick for the cost of a call: the one-pass search of an int64 buffer bound
// with pybind11, with the GIL released and the stop past the end raised as IndexError as the
// module does, and no more (one element type, no list, no other value range).
#include <mindist/search.h>
#include <pybind11/pybind11.h>

#include <cstdint>

namespace py = pybind11;

PYBIND11_MODULE(_pybind11_probe, module) {
  module.def("min_dist_one_pass", [](const py::buffer& arr, std::int64_t n, std::int64_t x,
                                     std::int64_t y) {
    const py::buffer_info info = arr.request();
    if (info.ndim != 1 || info.itemsize != 8 || (info.format != "l" && info.format != "q") ||
        (info.size > 1 && info.strides[0] != 8)) {
      throw py::type_error("a 1-D contiguous int64 buffer");
    }
    std::int64_t result = 0;
    int outcome = 0;
    {
      const py::gil_scoped_release release;
      outcome = mindist_try_min_dist_one_pass(
          MINDIST_INT64, info.ptr, static_cast<std::size_t>(info.size), n, x, y, &result);
    }
    if (outcome != MINDIST_DONE) throw py::index_error("index out of range");
    return result;
  });
}
