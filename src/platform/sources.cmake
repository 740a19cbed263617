# The backend through which the filter's objects reach the system services.
if(WIN32)
  target_sources(cssfilter_objects PRIVATE ${CMAKE_CURRENT_LIST_DIR}/backend_windows.cc)
  # windows.h without its min/max macros and rarely used parts, for every
  # file of the filter alike.
  target_compile_definitions(cssfilter_objects PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX)
else()
  target_sources(cssfilter_objects PRIVATE ${CMAKE_CURRENT_LIST_DIR}/backend_posix.cc)
endif()
