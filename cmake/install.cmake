# Install rules, the exported CMake package, the pkg-config file and, for the top-level project,
# the Debian packages.
#
# Two components: "runtime" holds the program and its man page, "development" the header, the
# static library, the CMake package and the pkg-config file. Each package carries the copyright
# file and the changelog under share/doc/<package>.
set(runtime_package min-dist)
set(development_package libmindist-dev)

install(TARGETS min-dist RUNTIME COMPONENT runtime)

# gzip_file(SOURCE OUTPUT): compresses SOURCE as Debian installs documentation: -9, no name, no
# time stamp, so that the result depends on the content alone.
function(gzip_file source output)
  add_custom_command(OUTPUT ${output}
    COMMAND gzip -9n -c ${source} > ${output}
    DEPENDS ${source}
    VERBATIM)
endfunction()

# The man page, with the version and its release date filled in.
configure_file(man/min-dist.1.in ${PROJECT_BINARY_DIR}/min-dist.1 @ONLY)
gzip_file(${PROJECT_BINARY_DIR}/min-dist.1 ${PROJECT_BINARY_DIR}/min-dist.1.gz)
gzip_file(${PROJECT_SOURCE_DIR}/packaging/changelog ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_target(mindist_docs ALL
  DEPENDS ${PROJECT_BINARY_DIR}/min-dist.1.gz ${PROJECT_BINARY_DIR}/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/min-dist.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)
foreach(component IN ITEMS runtime development)
  install(FILES packaging/copyright ${PROJECT_BINARY_DIR}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${${component}_package} COMPONENT ${component})
endforeach()

set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/mindist)
install(TARGETS mindist_search EXPORT mindistTargets ARCHIVE COMPONENT development)
install(FILES include/mindist/search.hpp include/mindist/search.h include/mindist/parallel.hpp
              ${PROJECT_BINARY_DIR}/include/mindist/version.h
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

# The pkg-config file finds the prefix from where it lies (${pcfiledir}), so it is right for any
# prefix the tree is installed under, by `cmake --install --prefix` as by a package.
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
configure_file(packaging/mindist.pc.in ${PROJECT_BINARY_DIR}/mindist.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/mindist.pc DESTINATION ${pc_dir} COMPONENT development)

# A cross build makes no packages: dpkg-shlibdeps cannot read the target's libraries here.
if(NOT PROJECT_IS_TOP_LEVEL OR CMAKE_CROSSCOMPILING)
  return()
endif()

set(CPACK_PACKAGE_NAME min-dist)
set(CPACK_PACKAGE_VENDOR "the min-dist authors")
set(CPACK_PACKAGE_CONTACT "min-dist developers <maintainers@users.noreply.c-seed-5839625b.example>")
# Each package's description starts with its own summary line; a shared summary would be put
# before both, so there is none.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SOURCE min-dist)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${runtime_package})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION [[smallest distance between two values in a sequence
min-dist searches a built-in table of twelve integers for the closest positions
holding the values 3 and 6 and prints one sentence with the distance. It reads
no arguments, environment, input or files. The search itself is a C++ library
in libmindist-dev (mindist::minDist and mindist::minDistOnePass).]])

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME ${development_package})
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION [[minimum-distance search for C++ (development files)
The headers, static library, CMake package and pkg-config file for two
searches that find the smallest distance, counted in positions, between two
values in any sequence of 8- to 64-bit integers: mindist::minDist, which
compares every pair, and mindist::minDistOnePass, which returns the same in
one pass, also over a sequence in pieces (mindist::Stream) and on every core
(with the standard parallel algorithms). Use them with find_package(mindist)
and mindist::mindist, or pkg-config mindist. The program min-dist, in its own
package, is min-dist(1).]])

include(CPack)
