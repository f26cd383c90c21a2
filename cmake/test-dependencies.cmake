# What the tests and benchmarks need from the machine, included by tests/ and bench/.
include_guard(GLOBAL)

if(MINDIST_REQUIRE_TEST_PACKAGES)
  set(test_packages REQUIRED)
else()
  set(test_packages QUIET)
endif()

# mindist_skip(WHAT): notes something this configure leaves out; the top level says it all in one
# line at the end ("-- min-dist: skipping A and B").
function(mindist_skip what)
  set_property(GLOBAL APPEND PROPERTY MINDIST_SKIPPED "${what}")
endfunction()

# mindist_find_tool(VAR NAME...): finds a program some tests need, on PATH as the tests run it. A
# test that needs it is registered only when it is found; with the test packages required, a
# missing one fails the configure.
function(mindist_find_tool var)
  if(MINDIST_REQUIRE_TEST_PACKAGES)
    find_program(${var} NAMES ${ARGN} NO_CMAKE_SYSTEM_PATH REQUIRED)
  else()
    find_program(${var} NAMES ${ARGN} NO_CMAKE_SYSTEM_PATH)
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
