// A vector kernel's entry functions and its entry in the kernel table, made from its primitives
// (primitives.hpp says what they are) by the generic scans: a kernel's file includes this, defines
// its primitives and makes its kernel in one line,
//   const Kernel kKernel = generic::MakeKernel<Primitives>({"name", needs, "needs in words", ...});
// which instantiates the pair scan, the one pass and the piece pass for every element width.
#ifndef MINDIST_GENERIC_ENTRIES_HPP_
#define MINDIST_GENERIC_ENTRIES_HPP_

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <mindist/search.hpp>
#include <span>
#include <string_view>

#include "generic/one_pass.hpp"
#include "generic/pair_scan.hpp"
#include "kernels.hpp"

namespace mindist::internal::generic {

// What a kernel's file says of its kernel, besides its primitives: Kernel's fields but the entries.
struct KernelInfo {
  const char* name;
  Features needs;
  const char* needs_text;
  Integer shortest_scan;
  Integer shortest_one_pass;
};

// The entry functions of the kernel whose primitives for elements E are P<E>: compiled for its
// target, with the generic code inlined into them. P lies in an unnamed namespace, so these have
// internal linkage.
template <template <class> class P>
struct Entries {
  template <class E>
  [[nodiscard, MINDIST_KERNEL_TARGET]] static Integer Scan(std::span<const E> arr, E x,
                                                           E y) noexcept {
    return PairScan<P<E>>(arr, x, y);
  }
  template <class E>
  [[nodiscard, MINDIST_KERNEL_TARGET]] static Integer OnePass(std::span<const E> arr, E x,
                                                              E y) noexcept {
    return generic::OnePass<P<E>>(arr, x, y);
  }
  template <class E>
  [[nodiscard, MINDIST_KERNEL_TARGET]] static one_pass::PiecePass Piece(
      std::span<const E> arr, E x, E y, const one_pass::PiecePass& start) noexcept {
    return PieceOnePass<P<E>>(arr, x, y, start);
  }
  template <class E>
  static constexpr ScansOf<E> kOf = {&Scan<E>, &OnePass<E>, &Piece<E>};
};

// Not a constant expression: a kernel whose shortest counts are below kFewestForVectorScan or
// kFewestForVectorOnePass, or whose names do not fit Kernel's arrays, fails its constant
// initialisation with this call.
inline void Refused() noexcept {}

// The kernel `info` says, with the entries of the primitives P for every width.
template <template <class> class P>
[[nodiscard]] constexpr Kernel MakeKernel(const KernelInfo& info) noexcept {
  const std::string_view name(info.name);
  const std::string_view needs_text(info.needs_text);
  if (info.shortest_scan < kFewestForVectorScan ||
      info.shortest_one_pass < kFewestForVectorOnePass || name.size() >= sizeof(Kernel::name) ||
      needs_text.size() >= sizeof(Kernel::needs_text)) {
    Refused();
  }
  using E = Entries<P>;
  Kernel kernel{{},
                info.needs,
                {},
                info.shortest_scan,
                info.shortest_one_pass,
                E::template kOf<std::int8_t>,
                E::template kOf<std::int16_t>,
                E::template kOf<std::int32_t>,
                E::template kOf<std::int64_t>};
  std::copy(name.begin(), name.end(), std::begin(kernel.name));
  std::copy(needs_text.begin(), needs_text.end(), std::begin(kernel.needs_text));
  return kernel;
}

}  // namespace mindist::internal::generic

#endif  // MINDIST_GENERIC_ENTRIES_HPP_
