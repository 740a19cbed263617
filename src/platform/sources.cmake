# The backend through which the filter's objects reach the system services.
if(WIN32)
  target_sources(cssfilter_objects PRIVATE ${CMAKE_CURRENT_LIST_DIR}/backend_windows.cc)
else()
  target_sources(cssfilter_objects PRIVATE ${CMAKE_CURRENT_LIST_DIR}/backend_posix.cc)
endif()
