# mindist::mpi: <mindist/mpi.hpp>, the search over a sequence spread over MPI ranks, header-only
# over mindist::search and linking MPI's C interface (the header uses no C++ bindings, so one
# MPI serves every C++ standard library). Defined, installed and exported only where MPI is found;
# it is looked for in native builds for systems other than Windows alone, so cross builds and
# MinGW go without. Sets MINDIST_MPI when the target exists.
set(MINDIST_MPI OFF)
if(CMAKE_CROSSCOMPILING OR WIN32)
  set_property(GLOBAL APPEND PROPERTY MINDIST_SKIPPED "mindist::mpi and its tests (cross build)")
  return()
endif()
set(MPI_CXX_SKIP_MPICXX ON)
find_package(MPI QUIET COMPONENTS CXX)
if(NOT MPI_CXX_FOUND)
  # The tests run it with mpiexec, so requiring the test packages requires both.
  if(MINDIST_REQUIRE_TEST_PACKAGES AND BUILD_TESTING AND PROJECT_IS_TOP_LEVEL)
    message(FATAL_ERROR "min-dist: MPI not found for mindist::mpi and its tests: install "
                        "libopenmpi-dev and openmpi-bin (tools/install-packages test)")
  endif()
  set_property(GLOBAL APPEND PROPERTY MINDIST_SKIPPED "mindist::mpi and its tests (MPI not found)")
  return()
endif()
set(MINDIST_MPI ON)

add_library(mindist_mpi INTERFACE)
add_library(mindist::mpi ALIAS mindist_mpi)
set_target_properties(mindist_mpi PROPERTIES EXPORT_NAME mpi)
target_link_libraries(mindist_mpi INTERFACE mindist_search MPI::MPI_CXX)

# Installed beside mindist::search, in an export set of its own, which the package's
# configuration file includes where it is installed (mindistMPI.cmake).
if(MINDIST_INSTALL)
  set(mpi_config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/mindist)
  install(TARGETS mindist_mpi EXPORT mindistMPITargets COMPONENT development)
  install(FILES include/mindist/mpi.hpp
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/mindist COMPONENT development)
  install(EXPORT mindistMPITargets NAMESPACE mindist::
    DESTINATION ${mpi_config_dir} COMPONENT development)
  install(FILES cmake/mindistMPI.cmake DESTINATION ${mpi_config_dir} COMPONENT development)
endif()

# The example of the README's MPI section, and the scaling benchmark (bench/mpi_scaling.sh runs
# it), in this project's own builds.
if(PROJECT_IS_TOP_LEVEL)
  add_subdirectory(examples)
endif()
if(PROJECT_IS_TOP_LEVEL AND MINDIST_BENCH)
  add_executable(mindist_mpi_bench bench/mpi_bench.cpp)
  target_link_libraries(mindist_mpi_bench PRIVATE mindist::mpi mindist_flags)
endif()
