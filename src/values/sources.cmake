target_sources(cssfilter_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/background.cc
  ${CMAKE_CURRENT_LIST_DIR}/border_shorthand.cc
  ${CMAKE_CURRENT_LIST_DIR}/box_shorthand.cc
  ${CMAKE_CURRENT_LIST_DIR}/color.cc
  ${CMAKE_CURRENT_LIST_DIR}/color_names.cc
  ${CMAKE_CURRENT_LIST_DIR}/dispatch.cc
  ${CMAKE_CURRENT_LIST_DIR}/font.cc
  ${CMAKE_CURRENT_LIST_DIR}/length.cc
  ${CMAKE_CURRENT_LIST_DIR}/list_style.cc
  ${CMAKE_CURRENT_LIST_DIR}/text_decoration.cc
  ${CMAKE_CURRENT_LIST_DIR}/value_validity.cc
  ${CMAKE_CURRENT_LIST_DIR}/words.cc
)
