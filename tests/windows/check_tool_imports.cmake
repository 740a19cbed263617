# Checks cssfilter.exe with objdump -p: a host of cssfilter.dll that links its
# import library, taking the three entry points from it by name, and that
# otherwise needs only system DLLs, so that bin/ with the program and the DLL
# is all a user copies.
#   cmake -DEXE=path/cssfilter.exe -DOBJDUMP=x86_64-w64-mingw32-objdump -P this
cmake_minimum_required(VERSION 3.20)
if(NOT EXE OR NOT OBJDUMP)
  message(FATAL_ERROR "usage: cmake -DEXE=... -DOBJDUMP=... -P check_tool_imports.cmake")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/objdump_tables.cmake)
cssfilter_objdump(${EXE} ${OBJDUMP} dump)

set(failures "")
cssfilter_check_imports("${dump}" "cssfilter.dll;shell32.dll" failures)

# The import entries of cssfilter.dll: "vma  hint  name" lines up to the
# blank line that ends the DLL's list.
cssfilter_objdump_table("${dump}" "DLL Name: cssfilter.dll" entries)
if(NOT entries)
  string(APPEND failures "does not import from cssfilter.dll\n")
else()
  string(REGEX MATCHALL "[0-9a-f]+[ \t]+[0-9]+[ \t]+[A-Za-z_0-9@]+" lines "${entries}")
  set(names "")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "([A-Za-z_0-9@]+)$" name "${line}")
    list(APPEND names "${name}")
  endforeach()
  list(SORT names)
  if(NOT names STREQUAL "GetFilterInfo;VQ_Export;VQ_Import")
    string(APPEND failures "imports '${names}' from cssfilter.dll, expected the three entry points\n")
  endif()
endif()

if(failures)
  message(FATAL_ERROR "${EXE}:\n${failures}")
endif()
message(STATUS "${EXE}: imports as expected")
