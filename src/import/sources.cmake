target_sources(cssfilter_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/css_importer.cc
)
