target_sources(cssfilter_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ansi_text.cc
  ${CMAKE_CURRENT_LIST_DIR}/border_resolution.cc
  ${CMAKE_CURRENT_LIST_DIR}/box_attributes.cc
  ${CMAKE_CURRENT_LIST_DIR}/character_conversion.cc
  ${CMAKE_CURRENT_LIST_DIR}/css_importer.cc
  ${CMAKE_CURRENT_LIST_DIR}/declared_sides.cc
  ${CMAKE_CURRENT_LIST_DIR}/frame_conversion.cc
  ${CMAKE_CURRENT_LIST_DIR}/name_index.cc
  ${CMAKE_CURRENT_LIST_DIR}/number_text.cc
  ${CMAKE_CURRENT_LIST_DIR}/numbering_conversion.cc
  ${CMAKE_CURRENT_LIST_DIR}/paragraph_conversion.cc
  ${CMAKE_CURRENT_LIST_DIR}/record_block_writer.cc
  ${CMAKE_CURRENT_LIST_DIR}/record_names.cc
  ${CMAKE_CURRENT_LIST_DIR}/rule_conversion.cc
)
