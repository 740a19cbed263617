target_sources(cssfilter_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/css_exporter.cc
  ${CMAKE_CURRENT_LIST_DIR}/document_block.cc
  ${CMAKE_CURRENT_LIST_DIR}/entry_points.cc
  ${CMAKE_CURRENT_LIST_DIR}/filter_info.cc
  ${CMAKE_CURRENT_LIST_DIR}/output_sink.cc
  ${CMAKE_CURRENT_LIST_DIR}/status.cc
  ${CMAKE_CURRENT_LIST_DIR}/style_record.cc
)
