# The kernels: the portable one and the table that chooses between them (src/dispatch.cpp) in
# every build, and each vector kernel the target and the compiler allow, found by its probe and
# added with mindist_add_kernel. The tests read the variables avx2_kernel, avx512_kernel,
# neon_kernel and mindist_kernels (every kernel added, in the table's order).
target_sources(mindist_search PRIVATE src/kernels_portable.cpp src/dispatch.cpp)
set(mindist_kernels "")
set(mindist_kernel_list "")
# mindist_add_kernel(NAME SOURCE): builds SOURCE, which defines NAME::kKernel, into the library
# and puts NAME in the table after the kernels added before it (the table takes the last one the
# CPU runs).
macro(mindist_add_kernel name source)
  target_sources(mindist_search PRIVATE ${source})
  list(APPEND mindist_kernels ${name})
  string(APPEND mindist_kernel_list "MINDIST_KERNEL(${name})\n")
endmacro()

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
  mindist_add_kernel(avx2 src/kernels_avx2.cpp)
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
  mindist_add_kernel(avx512 src/kernels_avx512.cpp)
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
  mindist_add_kernel(neon src/kernels_neon.cpp)
endif()
# The VSX kernel, on ppc64el, where the compiler targets POWER8 or later (Debian's baseline) and
# has <altivec.h>. It is chosen without a run-time check. The tests read `vsx_kernel`.
check_cxx_source_compiles([[
#if !defined(__powerpc64__) || !defined(__LITTLE_ENDIAN__) || !defined(__POWER8_VECTOR__)
#error "not a little-endian POWER8 target"
#endif
#include <altivec.h>
int main() {
  const __vector unsigned char v = vec_splats(static_cast<unsigned char>(1));
  return static_cast<int>(vec_extract(reinterpret_cast<__vector unsigned long long>(vec_bperm(v, v)), 1) & 0);
}
]] MINDIST_TARGET_HAS_VSX)
set(vsx_kernel ${MINDIST_TARGET_HAS_VSX})
if(vsx_kernel)
  mindist_add_kernel(vsx src/kernels_vsx.cpp)
endif()
# The s390x vector-facility kernel, where the compiler takes -march=z13 -mzvector and has
# <vecintrin.h> and the C library <sys/auxv.h>'s HWCAP_S390_VX. The facility is not in Debian's
# s390x baseline, so only this file is built for z13, and the kernel is chosen at run time. The
# tests read `s390x_vx_kernel`.
include(CMakePushCheckState)
cmake_push_check_state()
set(CMAKE_REQUIRED_FLAGS "-march=z13 -mzvector")
check_cxx_source_compiles([[
#if !defined(__s390x__)
#error "not an s390x target"
#endif
#include <sys/auxv.h>
#include <vecintrin.h>
int main() {
  const __vector unsigned int v = vec_splats(static_cast<unsigned int>(HWCAP_S390_VX));
  return static_cast<int>(vec_extract(vec_sum2(v, v), 0) & 0);
}
]] MINDIST_TARGET_HAS_S390X_VX)
cmake_pop_check_state()
set(s390x_vx_kernel ${MINDIST_TARGET_HAS_S390X_VX})
if(s390x_vx_kernel)
  mindist_add_kernel(s390x_vx src/kernels_s390x_vx.cpp)
  set_source_files_properties(src/kernels_s390x_vx.cpp PROPERTIES COMPILE_OPTIONS "-march=z13;-mzvector")
endif()
# What this target goes without joins the configure's one line of what it skips.
if(NOT mindist_kernels)
  set_property(GLOBAL APPEND PROPERTY MINDIST_SKIPPED
    "the vector kernels (none for this target: the portable kernels alone are built and tested)")
elseif(avx2_kernel AND NOT avx512_kernel)
  set_property(GLOBAL APPEND PROPERTY MINDIST_SKIPPED
    "the AVX-512 kernels (not for this target: the AVX2 and portable kernels are built and tested)")
endif()

# The table's list (src/dispatch.cpp includes it), written only when it changes.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/mindist_kernel_list.inc
  CONTENT "// The vector kernels of this build, in the table's order.\n${mindist_kernel_list}")
target_compile_definitions(mindist_search
  PRIVATE "MINDIST_KERNEL_LIST=\"${PROJECT_BINARY_DIR}/mindist_kernel_list.inc\"")

# The kernel table's pointers are relocated by the dynamic loader at every start of a program (a
# PIE), about 12 instructions each (callgrind, min-dist with g++ 12: 48 relative relocations).
# Packed relative relocations (-z pack-relative-relocs, binutils 2.38 and glibc 2.36, both in
# Debian 12) make fewer than that cost more: the loader's check of the GLIBC_ABI_DT_RELR version
# they need added 1,300 instructions and saved 430 (115,155 against 114,415 for the whole start).
# So the table keeps what needs no relocation (its names) in place, and the linker is left as it is.
