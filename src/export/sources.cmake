target_sources(cssfilter_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/css_writer.cc
  ${CMAKE_CURRENT_LIST_DIR}/number_forms.cc
  ${CMAKE_CURRENT_LIST_DIR}/parent_comparison.cc
  ${CMAKE_CURRENT_LIST_DIR}/style_export.cc
  ${CMAKE_CURRENT_LIST_DIR}/style_selection.cc
)
