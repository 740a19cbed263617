# The one version number (project(... VERSION)) in the forms that the code
# and the Windows DLL read: cssfilter/version.h, installed with the public
# headers, and the DLL's version resource.
set(CSSFILTER_GENERATED_INCLUDE_DIR ${PROJECT_BINARY_DIR}/include)
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in
  ${CSSFILTER_GENERATED_INCLUDE_DIR}/cssfilter/version.h @ONLY)
if(WIN32)
  enable_language(RC)
  set(CSSFILTER_VERSION_RC ${PROJECT_BINARY_DIR}/cssfilter_version.rc)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/version.rc.in ${CSSFILTER_VERSION_RC} @ONLY)
endif()
