# Install rules, the exported CMake package and the Debian package.
#
# Two components: "runtime" holds the program and its man page, "development" the header, the
# static library and the CMake package files that find_package(mindist) reads.

install(TARGETS min-dist RUNTIME COMPONENT runtime)

# The man page, with the project's version filled in, compressed as Debian installs them.
configure_file(man/min-dist.1.in ${PROJECT_BINARY_DIR}/min-dist.1 @ONLY)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/min-dist.1.gz
  COMMAND gzip -9n -c ${PROJECT_BINARY_DIR}/min-dist.1 > ${PROJECT_BINARY_DIR}/min-dist.1.gz
  DEPENDS ${PROJECT_BINARY_DIR}/min-dist.1
  VERBATIM)
add_custom_target(mindist_man ALL DEPENDS ${PROJECT_BINARY_DIR}/min-dist.1.gz)
install(FILES ${PROJECT_BINARY_DIR}/min-dist.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)

set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/mindist)
install(TARGETS mindist_search EXPORT mindistTargets ARCHIVE COMPONENT development)
install(FILES src/search.hpp
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/mindist COMPONENT development)
install(EXPORT mindistTargets NAMESPACE mindist::
  DESTINATION ${config_dir} COMPONENT development)
include(CMakePackageConfigHelpers)
configure_package_config_file(cmake/mindistConfig.cmake.in
  ${PROJECT_BINARY_DIR}/mindistConfig.cmake INSTALL_DESTINATION ${config_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/mindistConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/mindistConfig.cmake ${PROJECT_BINARY_DIR}/mindistConfigVersion.cmake
  DESTINATION ${config_dir} COMPONENT development)

set(CPACK_PACKAGE_NAME min-dist)
set(CPACK_PACKAGE_VENDOR "min-dist developers")
set(CPACK_PACKAGE_CONTACT "min-dist developers <maintainers@users.noreply.c-seed-5839625b.example>")
# Each package's description starts with its own summary line; a shared summary would be put
# before both, so there is none.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME min-dist)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION [[smallest distance between two values in a sequence
min-dist searches a built-in table of twelve integers for the closest positions
holding the values 3 and 6 and prints one sentence with the distance. It reads
no arguments, environment, input or files.]])

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME min-dist-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION [[minimum-distance search for C++ (development files)
The header, static library and CMake package for mindist::minDist, which finds
the smallest distance, counted in positions, between two values in any sequence
of 64-bit integers. Use it with find_package(mindist) and mindist::search.]])

include(CPack)
