# What the tests and benchmarks need from the machine, included by tests/ and bench/.
include_guard(GLOBAL)

# The command that installs what this build's tests need (tools/packages): the group `test`, or for
# a cross build the group of its architecture, named as its toolchain file is. Cached, so that every
# directory that uses these helpers sees it.
set(install_line "tools/install-packages test")
if(CMAKE_CROSSCOMPILING AND CMAKE_TOOLCHAIN_FILE)
  get_filename_component(toolchain_name ${CMAKE_TOOLCHAIN_FILE} NAME_WE)
  file(STRINGS ${PROJECT_SOURCE_DIR}/tools/packages toolchain_groups
    REGEX "^(cross-)?${toolchain_name} ")
  if(toolchain_groups MATCHES "^cross-")
    set(install_line "tools/install-packages cross-${toolchain_name}")
  elseif(toolchain_groups)
    set(install_line "tools/install-packages test ${toolchain_name}")
  endif()
endif()
set(MINDIST_INSTALL_TEST_PACKAGES ${install_line} CACHE INTERNAL
  "the command that installs the packages this build's tests need")

# mindist_find_test_package(PACKAGE WHAT DEBIAN_PACKAGE): find_package(PACKAGE), quietly: a missing
# one leaves out what needs it (the caller says so with mindist_skip); with the test packages
# required, it fails the configure with the command that installs it.
macro(mindist_find_test_package package what debian_package)
  find_package(${package} QUIET)
  if(NOT ${package}_FOUND AND MINDIST_REQUIRE_TEST_PACKAGES)
    message(FATAL_ERROR "min-dist: ${what} (CMake package ${package}, Debian package "
      "${debian_package}) not found; run: ${MINDIST_INSTALL_TEST_PACKAGES}")
  endif()
endmacro()

# mindist_skip(WHAT): notes something this configure leaves out; the top level says it all in one
# line at the end ("-- min-dist: skipping A and B").
function(mindist_skip what)
  set_property(GLOBAL APPEND PROPERTY MINDIST_SKIPPED "${what}")
endfunction()

# mindist_find_tool(VAR NAME...): finds a program some tests need, on PATH as the tests run it. A
# test that needs it is registered only when it is found; with the test packages required, a
# missing one fails the configure.
function(mindist_find_tool var)
  find_program(${var} NAMES ${ARGN} NO_CMAKE_SYSTEM_PATH)
  if(NOT ${var} AND MINDIST_REQUIRE_TEST_PACKAGES)
    message(FATAL_ERROR "min-dist: ${ARGN} not found; run: ${MINDIST_INSTALL_TEST_PACKAGES}")
  endif()
endfunction()

# mindist_installed_links(VAR PACKAGE TARGET SOURCE): VAR is true when a program of SOURCE builds
# and links against TARGET of the installed PACKAGE with this build's compiler, flags and
# toolchain. Debian builds its C++ libraries with g++ for libstdc++; built for another standard
# library, a call that passes a std::string to them does not link.
function(mindist_installed_links var package target source)
  set(probe ${PROJECT_BINARY_DIR}/probe-${package})
  file(WRITE ${probe}/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(probe CXX)
find_package(${package} QUIET)
if(${package}_FOUND)
  add_executable(probe probe.cpp)
  target_compile_features(probe PRIVATE cxx_std_20)
  target_link_libraries(probe PRIVATE ${target})
else()
  add_custom_target(probe ALL COMMAND \${CMAKE_COMMAND} -E false)
endif()
")
  file(WRITE ${probe}/probe.cpp "${source}")
  try_compile(links PROJECT probe SOURCE_DIR ${probe} BINARY_DIR ${probe}/build NO_CACHE
    CMAKE_FLAGS -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER} -DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}
                -DCMAKE_EXE_LINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}
                -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} "-DCMAKE_PREFIX_PATH=${CMAKE_PREFIX_PATH}"
                -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE})
  set(${var} ${links} PARENT_SCOPE)
endfunction()

# The target mindist_parallel: what a test or benchmark of the parallel search (<mindist/parallel.hpp>)
# links, with MINDIST_PARALLEL_BACKEND saying what runs it: "oneTBB" where libstdc++ runs its
# parallel algorithms on oneTBB and CMake's TBB package links, "serial" where the standard library
# has parallel algorithms without it (MinGW's libstdc++; or libstdc++ that would use oneTBB but
# has none for this target, told with _GLIBCXX_USE_TBB_PAR_BACKEND=0 to run them on the calling
# thread), "none" where it has no parallel algorithms (libc++ 14) and the search is not declared.
function(mindist_find_parallel_backend)
  if(TARGET mindist_parallel)
    return()
  endif()
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS ${CMAKE_CXX20_STANDARD_COMPILE_OPTION})
  # Compiled, not linked: unoptimised, <execution> itself calls into oneTBB's library.
  set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
  check_cxx_source_compiles("#include <execution>
#if !defined(_PSTL_PAR_BACKEND_TBB)
#error no oneTBB backend
#endif
int main() { return 0; }" MINDIST_STDLIB_TBB_BACKEND)
  add_library(mindist_parallel INTERFACE)
  target_link_libraries(mindist_parallel INTERFACE mindist_search)
  if(NOT MINDIST_STDLIB_PARALLEL)
    set(backend none)
  elseif(MINDIST_STDLIB_TBB_BACKEND)
    mindist_installed_links(tbb_links TBB TBB::tbb "#include <algorithm>
#include <execution>
#include <vector>
int main() { std::vector<int> v(100000, 1); std::sort(std::execution::par, v.begin(), v.end()); }
")
    if(tbb_links)
      find_package(TBB REQUIRED)
      target_link_libraries(mindist_parallel INTERFACE TBB::tbb)
      set(backend oneTBB)
    elseif(MINDIST_REQUIRE_TEST_PACKAGES AND NOT CMAKE_CROSSCOMPILING)
      message(FATAL_ERROR "min-dist: libstdc++ runs its parallel algorithms on oneTBB, and no "
                          "oneTBB links here: install libtbb-dev (tools/install-packages test)")
    else()
      target_compile_definitions(mindist_parallel INTERFACE _GLIBCXX_USE_TBB_PAR_BACKEND=0)
      set(backend serial)
    endif()
  else()
    set(backend serial)
  endif()
  set(MINDIST_PARALLEL_BACKEND ${backend} CACHE INTERNAL "what runs the parallel search's tests")
endfunction()
mindist_find_parallel_backend()
