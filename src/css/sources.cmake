target_sources(cssfilter_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/arena_chunks.cc
  ${CMAKE_CURRENT_LIST_DIR}/css_reader.cc
  ${CMAKE_CURRENT_LIST_DIR}/declaration.cc
  ${CMAKE_CURRENT_LIST_DIR}/declaration_list.cc
  ${CMAKE_CURRENT_LIST_DIR}/declaration_splitter.cc
  ${CMAKE_CURRENT_LIST_DIR}/model_arena.cc
  ${CMAKE_CURRENT_LIST_DIR}/parser.cc
  ${CMAKE_CURRENT_LIST_DIR}/parser_dispatch.cc
  ${CMAKE_CURRENT_LIST_DIR}/property_registry.cc
  ${CMAKE_CURRENT_LIST_DIR}/rule.cc
  ${CMAKE_CURRENT_LIST_DIR}/rule_index.cc
  ${CMAKE_CURRENT_LIST_DIR}/selector.cc
  ${CMAKE_CURRENT_LIST_DIR}/selector_list_builder.cc
  ${CMAKE_CURRENT_LIST_DIR}/style_factory.cc
  ${CMAKE_CURRENT_LIST_DIR}/stylesheet.cc
  ${CMAKE_CURRENT_LIST_DIR}/value_registry.cc
)
