# Installation: headers, the filter and the platform library, a CMake
# package (find_package(cssfilter CONFIG) gives cssfilter::cssfilter and,
# where the platform layer is ours, cssfilter::platform), a pkg-config
# file, the licence and the documentation.  Everything is relocatable:
# `cmake --install build --prefix P` works for any P.
#
# Each rule belongs to one install component, the unit of the Debian
# packages (cmake/packaging.cmake):
#   runtime      the shared libraries (and on Windows the DLL), the licence
#                and the documentation
#   development  headers, development links, import library, CMake package,
#                pkg-config file
#   tool         the command-line host and what comes with it (tools/)
include(CMakePackageConfigHelpers)

set(CSSFILTER_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/cssfilter)

# The filter finds the platform library beside itself once installed.
if(NOT WIN32)
  set_target_properties(cssfilter PROPERTIES INSTALL_RPATH "$ORIGIN")
endif()

set(cssfilter_install_targets cssfilter)
if(TARGET cssfilter_platform)
  list(APPEND cssfilter_install_targets cssfilter_platform)
endif()

install(TARGETS ${cssfilter_install_targets}
  EXPORT cssfilterTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime
          NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)

install(FILES
  ${PROJECT_SOURCE_DIR}/include/cssfilter/cssfilter.h
  ${PROJECT_SOURCE_DIR}/include/cssfilter/platform.h
  ${CSSFILTER_GENERATED_INCLUDE_DIR}/cssfilter/version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/cssfilter COMPONENT development)

# A Windows host links the DLL through the import library; one built with
# another toolchain makes its own from the module definition.
if(WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/src/filter/cssfilter.def
    DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
endif()

install(EXPORT cssfilterTargets
  NAMESPACE cssfilter::
  DESTINATION ${CSSFILTER_CMAKE_DIR} COMPONENT development)

configure_package_config_file(
  ${PROJECT_SOURCE_DIR}/cmake/cssfilterConfig.cmake.in
  ${PROJECT_BINARY_DIR}/cssfilterConfig.cmake
  INSTALL_DESTINATION ${CSSFILTER_CMAKE_DIR})
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/cssfilterConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/cssfilterConfig.cmake
  ${PROJECT_BINARY_DIR}/cssfilterConfigVersion.cmake
  DESTINATION ${CSSFILTER_CMAKE_DIR} COMPONENT development)

# pkg-config: the file names the prefix it is installed to, so that
# pkg-config prints plain paths (no "lib/pkgconfig/../.." in a compiler's
# command line).  The prefix is only known at install time
# (`cmake --install build --prefix P`, or /usr under DESTDIR for a Debian
# package), so the file is written then.  The archives, which may be
# unpacked anywhere, carry the form relative to the file's own place
# instead (cmake/relocatable_pc.cmake).
if(TARGET cssfilter_platform)
  set(CSSFILTER_PC_LIBS "-lcssfilter -lcssfilter_platform")
else()
  set(CSSFILTER_PC_LIBS "-lcssfilter")
endif()
set(CSSFILTER_PC_PREFIX "@CSSFILTER_PC_PREFIX@")
configure_file(${PROJECT_SOURCE_DIR}/cmake/cssfilter.pc.in
  ${PROJECT_BINARY_DIR}/cssfilter.pc.in @ONLY)
install(CODE "
  get_filename_component(CSSFILTER_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
  configure_file(\"${PROJECT_BINARY_DIR}/cssfilter.pc.in\"
    \"${PROJECT_BINARY_DIR}/cssfilter.pc\" @ONLY)"
  COMPONENT development)
install(FILES ${PROJECT_BINARY_DIR}/cssfilter.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

# The licence and the documentation: at the top of a Windows tree, where
# the unpacked archive shows them, elsewhere in share/doc/cssfilter.
if(WIN32)
  set(CSSFILTER_DOC_DIR .)
else()
  set(CSSFILTER_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/cssfilter)
endif()
install(FILES
  ${PROJECT_SOURCE_DIR}/LICENSE
  ${PROJECT_SOURCE_DIR}/README.md
  ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  DESTINATION ${CSSFILTER_DOC_DIR} COMPONENT runtime)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/
  DESTINATION ${CSSFILTER_DOC_DIR}/docs COMPONENT runtime
  FILES_MATCHING PATTERN "*.md")
