target_sources(cssfilter_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/declaration.cc
  ${CMAKE_CURRENT_LIST_DIR}/property_registry.cc
  ${CMAKE_CURRENT_LIST_DIR}/selector.cc
  ${CMAKE_CURRENT_LIST_DIR}/style_factory.cc
  ${CMAKE_CURRENT_LIST_DIR}/stylesheet.cc
  ${CMAKE_CURRENT_LIST_DIR}/value_registry.cc
)
