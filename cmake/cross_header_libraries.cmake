# CLI11 and nlohmann/json in a cross build for Windows.  Both are header-only,
# so the build machine's copies serve (Debian's libcli11-dev and
# nlohmann-json3-dev), but their CMake packages name /usr/include, which must
# not reach the cross compiler: it holds the build machine's C library
# headers.  Only the two header trees are copied into the build directory,
# under the target names that find_package gives natively.
set(cssfilter_cross_headers ${CMAKE_BINARY_DIR}/cross-headers)
foreach(entry "CLI11::CLI11|CLI/CLI.hpp|CLI" "nlohmann_json::nlohmann_json|nlohmann/json.hpp|nlohmann")
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 target)
  list(GET entry 1 header)
  list(GET entry 2 tree)
  if(TARGET ${target})
    continue()
  endif()
  string(MAKE_C_IDENTIFIER "CSSFILTER_${tree}_INCLUDE_DIR" var)
  find_path(${var} ${header} PATHS /usr/include /usr/local/include NO_CMAKE_FIND_ROOT_PATH
            NO_DEFAULT_PATH)
  if(NOT ${var})
    message(FATAL_ERROR "${header} not found on the build machine (scripts/bootstrap.sh installs it)")
  endif()
  file(COPY ${${var}}/${tree} DESTINATION ${cssfilter_cross_headers})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${cssfilter_cross_headers})
endforeach()
