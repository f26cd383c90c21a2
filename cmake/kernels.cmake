# The AVX2 kernels need an x86-64 target and a compiler with GCC's function-level target attribute
# and <cpuid.h>, with which the CPU check reads CPUID and XCR0: the compiler is asked, since the
# processor's name says nothing of the compiler, and in a cross build it names the host. The rest
# of the library stays built for baseline x86-64, and the scan is only called after a CPU check.
# The tests read `avx2_kernel`.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles([[
#if !defined(__x86_64__)
#error "not an x86-64 target"
#endif
#include <cpuid.h>
#include <immintrin.h>
__attribute__((target("avx2"))) static int AllZero(long long v) {
  const __m256i x = _mm256_set1_epi64x(v);
  return _mm256_testz_si256(x, x);
}
int main() {
  unsigned a, b, c, d, low, high;
  if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE) || !(c & bit_AVX)) return 0;
  __asm__ __volatile__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  if (!__get_cpuid_count(7, 0, &a, &b, &c, &d) || !(b & bit_AVX2)) return 0;
  return AllZero(low + high);
}
]] MINDIST_TARGET_HAS_AVX2)
set(avx2_kernel ${MINDIST_TARGET_HAS_AVX2})
if(avx2_kernel)
  target_sources(mindist_search PRIVATE src/kernels_avx2.cpp)
  target_compile_definitions(mindist_search PRIVATE MINDIST_AVX2_KERNEL)
  # GCC does not align the stack to 32 bytes on 64-bit Windows, so an aligned move of a __m256i it
  # keeps there (in a Debug build, every argument of the helpers) faults. Debian's MinGW-w64 GCC
  # is patched to emit unaligned moves instead; for other MinGW GCCs the assembler, where it can
  # (binutils 2.38 and later), encodes the kernel's aligned moves as unaligned ones, which are as
  # fast on any CPU with AVX2.
  if(MINGW)
    include(CMakePushCheckState)
    cmake_push_check_state()
    set(CMAKE_REQUIRED_FLAGS -Wa,-muse-unaligned-vector-move)
    check_cxx_source_compiles("int main() { return 0; }" MINDIST_AS_TAKES_UNALIGNED_VECTOR_MOVE)
    cmake_pop_check_state()
    if(MINDIST_AS_TAKES_UNALIGNED_VECTOR_MOVE)
      set_source_files_properties(src/kernels_avx2.cpp PROPERTIES
        COMPILE_OPTIONS -Wa,-muse-unaligned-vector-move)
    endif()
  endif()
endif()
# The AVX-512 kernels, likewise where the compiler takes AVX-512F and AVX-512BW as target
# attributes and <cpuid.h> names their feature bits. The tests read `avx512_kernel`. Not on
# Windows: a __m512i kept on its 16-byte-aligned stack has the AVX2 kernel's problem with aligned
# moves, and no Windows run here has tested them.
if(avx2_kernel AND NOT WIN32)
  check_cxx_source_compiles([[
#include <cpuid.h>
#include <immintrin.h>
__attribute__((target("avx512f,avx512bw"))) static int Lanes(long long v) {
  const __m512i x = _mm512_maskz_loadu_epi64(1, &v);
  return static_cast<int>(_cvtmask64_u64(_mm512_testn_epi8_mask(x, x)));
}
int main() {
  unsigned a, b, c, d;
  if (!__get_cpuid_count(7, 0, &a, &b, &c, &d) || !(b & bit_AVX512F) || !(b & bit_AVX512BW))
    return 0;
  return Lanes(a);
}
]] MINDIST_TARGET_HAS_AVX512)
endif()
set(avx512_kernel ${MINDIST_TARGET_HAS_AVX512})
if(avx512_kernel)
  target_sources(mindist_search PRIVATE src/kernels_avx512.cpp)
  target_compile_definitions(mindist_search PRIVATE MINDIST_AVX512_KERNEL)
endif()
# The NEON kernels, on arm64, where the compiler has <arm_neon.h>. NEON is part of every AArch64
# CPU, so they are chosen without a run-time check. The tests read `neon_kernel`.
check_cxx_source_compiles([[
#if !defined(__aarch64__)
#error "not an arm64 target"
#endif
#include <arm_neon.h>
int main() {
  const int64x2_t v = vdupq_n_s64(1);
  return static_cast<int>(vgetq_lane_u64(vceqq_s64(v, v), 0) & 0);
}
]] MINDIST_TARGET_HAS_NEON)
set(neon_kernel ${MINDIST_TARGET_HAS_NEON})
if(neon_kernel)
  target_sources(mindist_search PRIVATE src/kernels_neon.cpp)
  target_compile_definitions(mindist_search PRIVATE MINDIST_NEON_KERNEL)
endif()
# What this target goes without joins the configure's one line of what it skips.
if(NOT avx2_kernel AND NOT neon_kernel)
  set_property(GLOBAL APPEND PROPERTY MINDIST_SKIPPED
    "the vector kernels (none for this target: the portable kernels alone are built and tested)")
elseif(avx2_kernel AND NOT avx512_kernel)
  set_property(GLOBAL APPEND PROPERTY MINDIST_SKIPPED
    "the AVX-512 kernels (not for this target: the AVX2 and portable kernels are built and tested)")
endif()
