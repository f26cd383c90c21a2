# mindist::mpi of an installation built with MPI, included by mindistConfig.cmake: the target
# links MPI::MPI_CXX, which `find_package(mindist COMPONENTS mpi)` finds; without the component
# the consumer's own `find_package(MPI)` brings it.
include("${CMAKE_CURRENT_LIST_DIR}/mindistMPITargets.cmake")
if("mpi" IN_LIST mindist_FIND_COMPONENTS AND NOT TARGET MPI::MPI_CXX)
  set(MPI_CXX_SKIP_MPICXX ON)
  find_package(MPI QUIET COMPONENTS CXX)
endif()
if(TARGET MPI::MPI_CXX)
  set(mindist_mpi_FOUND TRUE)
endif()
