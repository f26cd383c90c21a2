# The search over MPI ranks (mindist::mpi), where MPI is found: its tests on 1, 2, 3 and 5 ranks,
# more than this machine may have cores, the file example on 1, 3 and 5 ranks against the
# README's one-process file example, and the benchmark's smoke run. Sanitized builds run them without the leak checker, which
# reports MPI's own allocations.
if(NOT MINDIST_MPI)
  return()
endif()
if(NOT MPIEXEC_EXECUTABLE)
  if(MINDIST_REQUIRE_TEST_PACKAGES)
    message(FATAL_ERROR "min-dist: mpiexec not found for the MPI tests: install openmpi-bin "
                        "(tools/install-packages test)")
  endif()
  mindist_skip("the MPI tests (mpiexec not found)")
  return()
endif()
set(mpi_run bash ${CMAKE_CURRENT_SOURCE_DIR}/mpi_run.sh ${MPIEXEC_EXECUTABLE})
set(mpi_environment "")
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  set(mpi_environment ASAN_OPTIONS=detect_leaks=0)
endif()
if(GTest_FOUND)
  # GoogleTest without its main, whether installed or built here from its source.
  if(TARGET GTest::gtest)
    set(gtest GTest::gtest)
  else()
    set(gtest gtest)
  endif()
  add_executable(mindist_mpi_tests mpi_test.cpp)
  target_link_libraries(mindist_mpi_tests PRIVATE mindist::mpi mindist_flags ${gtest})
  foreach(ranks IN ITEMS 1 2 3 5)
    add_test(NAME mpi_np${ranks} COMMAND ${mpi_run} ${ranks} $<TARGET_FILE:mindist_mpi_tests> ${ranks})
    set_tests_properties(mpi_np${ranks} PROPERTIES PROCESSORS ${ranks} TIMEOUT 300
      ENVIRONMENT "${mpi_environment}")
  endforeach()
endif()
add_test(NAME mpi_file_example
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/mpi_file_test.sh $<TARGET_FILE:mindist_pieces_example>
          ${mpi_run} $<TARGET_FILE:mpi_file>)
set_tests_properties(mpi_file_example PROPERTIES PROCESSORS 5 ENVIRONMENT "${mpi_environment}")

# The scaling benchmark once, small, on two ranks: it runs, and its searches give the answer it
# placed.
if(TARGET mindist_mpi_bench)
  add_test(NAME mpi_bench_smoke COMMAND ${mpi_run} 2 $<TARGET_FILE:mindist_mpi_bench> strong 16 2)
  set_tests_properties(mpi_bench_smoke PROPERTIES PROCESSORS 2 ENVIRONMENT "${mpi_environment}")
endif()

# mindist::mpi as an installation gives it: the example built against the installed tree.
if(MINDIST_INSTALL)
  add_test(NAME mpi_install_and_find_package
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/mpi_install_test.sh ${PROJECT_BINARY_DIR}
            ${PROJECT_SOURCE_DIR}/examples ${CMAKE_GENERATOR} ${CMAKE_CXX_COMPILER} ${mpi_run})
  set_tests_properties(mpi_install_and_find_package PROPERTIES
    LABELS packaging ENVIRONMENT "${nested_environment}")
endif()
