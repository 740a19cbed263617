target_sources(cssfilter_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/color.cc
  ${CMAKE_CURRENT_LIST_DIR}/color_names.cc
  ${CMAKE_CURRENT_LIST_DIR}/length.cc
)
