# Install rules: the program and its man page, the headers, the library, the CMake package and the
# pkg-config files. Debian's packaging (debian/) installs a static and a shared build into one tree
# and splits it into packages; so can anyone, as each kind of library has its own targets file.
if(BUILD_SHARED_LIBS)
  set(kind shared)
else()
  set(kind static)
endif()

install(TARGETS min-dist RUNTIME)
# The man page, with the version and its release date filled in.
configure_file(man/min-dist.1.in ${PROJECT_BINARY_DIR}/min-dist.1 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/min-dist.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/mindist)
install(TARGETS mindist_search EXPORT mindistTargets ARCHIVE LIBRARY)
install(FILES include/mindist/search.hpp include/mindist/search.h include/mindist/parallel.hpp
              ${PROJECT_BINARY_DIR}/include/mindist/version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/mindist)
install(EXPORT mindistTargets NAMESPACE mindist:: FILE mindist-${kind}-targets.cmake
  DESTINATION ${config_dir})
# mindist::parallel has a file of its own, read only where oneTBB, which it may bring, is found.
set(parallel_tbb "")
if(TARGET mindist_parallel_search)
  install(TARGETS mindist_parallel_search EXPORT mindistParallelTargets)
  install(EXPORT mindistParallelTargets NAMESPACE mindist:: FILE mindist-parallel-targets.cmake
    DESTINATION ${config_dir})
  if(TBB_FOUND)
    set(parallel_tbb tbb)
  endif()
endif()
include(CMakePackageConfigHelpers)
configure_package_config_file(cmake/mindistConfig.cmake.in
  ${PROJECT_BINARY_DIR}/mindistConfig.cmake INSTALL_DESTINATION ${config_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/mindistConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/mindistConfig.cmake ${PROJECT_BINARY_DIR}/mindistConfigVersion.cmake
  DESTINATION ${config_dir})

# The pkg-config files find the prefix from where they lie (${pcfiledir}), so they are right for
# any prefix the tree is installed under, by `cmake --install --prefix` as by a package.
# mindist-parallel.pc adds oneTBB (tbb.pc) where mindist::parallel brings it.
set(pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH pc_to_prefix /prefix/${pc_dir} /prefix)
foreach(dir IN ITEMS libdir includedir)
  string(TOUPPER ${dir} upper)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${upper}}")
    set(pc_${dir} ${CMAKE_INSTALL_${upper}})
  else()
    set(pc_${dir} "\${prefix}/${CMAKE_INSTALL_${upper}}")
  endif()
endforeach()
configure_file(cmake/mindist.pc.in ${PROJECT_BINARY_DIR}/mindist.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/mindist.pc DESTINATION ${pc_dir})
if(TARGET mindist_parallel_search)
  file(WRITE ${PROJECT_BINARY_DIR}/mindist-parallel.pc "Name: mindist-parallel
Description: ${PROJECT_DESCRIPTION}, with <mindist/parallel.hpp>'s search on every core
Version: ${PROJECT_VERSION}
Requires: mindist = ${PROJECT_VERSION} ${parallel_tbb}
")
  install(FILES ${PROJECT_BINARY_DIR}/mindist-parallel.pc DESTINATION ${pc_dir})
endif()
