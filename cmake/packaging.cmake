# Release packages, built by CPack from the install rules and their
# components (cmake/install.cmake):
#
#   Windows (the mingw cross build)  cssfilter-VERSION-win64.zip
#   Linux                            cssfilter-VERSION-linux-x86_64.tar.gz and
#                                    the Debian packages libcssfilter1,
#                                    libcssfilter-dev and cssfilter
#
# scripts/package.sh makes both Release builds and runs CPack in each;
# binaries in the packages are stripped (CPACK_STRIP_FILES).
set(CPACK_PACKAGE_NAME cssfilter)
set(CPACK_PACKAGE_VENDOR "the cssfilter authors")
set(CSSFILTER_PACKAGE_CONTACT
    "cssfilter maintainers <maintainers@users.noreply.c-seed-652438cb.example>"
    CACHE STRING "Maintainer named in the Debian packages")
set(CPACK_PACKAGE_CONTACT "${CSSFILTER_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The summary is the project description; each Debian package has its own
# (first line of its description).
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_COMPONENTS_ALL runtime development tool)
# From an archive's pkgconfig directory up to its prefix (a CPACK_ name,
# so that CPack passes it to the script).
file(RELATIVE_PATH CPACK_CSSFILTER_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" CPACK_CSSFILTER_PC_TO_PREFIX "${CPACK_CSSFILTER_PC_TO_PREFIX}")
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/relocatable_pc.cmake
                             ${PROJECT_SOURCE_DIR}/cmake/debian_docs.cmake)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
else()
  set(CPACK_GENERATOR TGZ DEB)
  string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" CPACK_SYSTEM_NAME)
endif()
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
# The archives hold the whole installed tree under one top directory named
# like the archive; the Debian packages split it by component.
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)

# ---- Debian -------------------------------------------------------------------
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
# The libraries' own dependencies (libc, libstdc++, libgcc) come from
# dpkg-shlibdeps; the others follow the components.
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libcssfilter${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
# A shlibs file for the libraries' users, and the loader cache refreshed by
# dpkg's trigger.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
file(WRITE ${PROJECT_BINARY_DIR}/debian/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/debian/triggers)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
  "CSS style-sheet filter for a word processor - shared libraries
libcssfilter exchanges a word processor's paragraph and character styles
with CSS text through three C functions (GetFilterInfo, VQ_Import,
VQ_Export); libcssfilter_platform offers the Windows-named services that
the host and the filter share.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libcssfilter-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
  "CSS style-sheet filter for a word processor - development files
The C headers, the development links, the CMake package
(find_package(cssfilter)) and the pkg-config file of libcssfilter.")

set(CPACK_DEBIAN_TOOL_PACKAGE_NAME cssfilter)
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION text)
set(CPACK_DEBIAN_TOOL_PACKAGE_SHLIBDEPS ON)
# The tool's own libraries are found in the build; its dependency on them
# is the component's.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
  ${PROJECT_BINARY_DIR}/src ${PROJECT_BINARY_DIR}/src/platform)
set(CPACK_DEBIAN_TOOL_DESCRIPTION
  "CSS style-sheet filter for a word processor - command-line host
cssfilter runs the filter library as a word processor does: it imports
CSS into style records, exports document blocks as CSS, and shows the
binary blocks field by field.")

include(CPack)

cpack_add_component(runtime DISPLAY_NAME "Shared libraries")
cpack_add_component(development DISPLAY_NAME "Development files" DEPENDS runtime)
cpack_add_component(tool DISPLAY_NAME "Command-line host" DEPENDS runtime)
