# Installation: headers, the filter and the platform library, a CMake
# package (find_package(cssfilter CONFIG) gives cssfilter::cssfilter and,
# where the platform layer is ours, cssfilter::platform) and a pkg-config
# file.  Everything is relocatable: `cmake --install build --prefix P`
# works for any P.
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
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES
  ${PROJECT_SOURCE_DIR}/include/cssfilter/cssfilter.h
  ${PROJECT_SOURCE_DIR}/include/cssfilter/platform.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/cssfilter)

install(EXPORT cssfilterTargets
  NAMESPACE cssfilter::
  DESTINATION ${CSSFILTER_CMAKE_DIR})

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
  DESTINATION ${CSSFILTER_CMAKE_DIR})

# pkg-config: the prefix is found from the .pc file's own place.
file(RELATIVE_PATH CSSFILTER_PC_TO_PREFIX
  /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" CSSFILTER_PC_TO_PREFIX "${CSSFILTER_PC_TO_PREFIX}")
if(TARGET cssfilter_platform)
  set(CSSFILTER_PC_LIBS "-lcssfilter -lcssfilter_platform")
else()
  set(CSSFILTER_PC_LIBS "-lcssfilter")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/cssfilter.pc.in
  ${PROJECT_BINARY_DIR}/cssfilter.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/cssfilter.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
