# Checks cssfilter.dll with objdump -p: exactly VQ_Import, VQ_Export and
# GetFilterInfo at ordinals 5, 6 and 7 (base 5), each pointing at its own
# place in the code, and imports from system DLLs only.
#   cmake -DDLL=path/cssfilter.dll -DOBJDUMP=x86_64-w64-mingw32-objdump -P this
cmake_minimum_required(VERSION 3.20)
if(NOT DLL OR NOT OBJDUMP)
  message(FATAL_ERROR "usage: cmake -DDLL=... -DOBJDUMP=... -P check_export_table.cmake")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/objdump_tables.cmake)
cssfilter_objdump(${DLL} ${OBJDUMP} dump)

set(failures "")

if(NOT dump MATCHES "Ordinal Base[ \t]+5\n")
  string(APPEND failures "ordinal base is not 5\n")
endif()

# The export address table, one line per ordinal: "[   0] +base[   5] ...".
string(REGEX MATCHALL "\\[ *[0-9]+\\] \\+base\\[ *[0-9]+\\]" slots "${dump}")
list(LENGTH slots slotCount)
if(NOT slotCount EQUAL 3)
  string(APPEND failures "export address table has ${slotCount} entries, not 3\n")
endif()

# Each entry's address lies in the code and no two are the same: a linker
# that dropped the functions leaves the names pointing at nothing.
string(REGEX MATCH "SizeOfCode[ \t]+([0-9a-fA-F]+)" _ "${dump}")
set(code_size "0x${CMAKE_MATCH_1}")
string(REGEX MATCH "BaseOfCode[ \t]+([0-9a-fA-F]+)" _ "${dump}")
set(code_base "0x${CMAKE_MATCH_1}")
math(EXPR code_end "${code_base} + ${code_size}")
string(REGEX MATCHALL "\\+base\\[ *[0-9]+\\] [0-9a-fA-F]+ Export RVA" rvas "${dump}")
set(seen "")
foreach(entry IN LISTS rvas)
  string(REGEX MATCH "\\+base\\[ *([0-9]+)\\] ([0-9a-fA-F]+)" _ "${entry}")
  set(ordinal ${CMAKE_MATCH_1})
  math(EXPR rva "0x${CMAKE_MATCH_2}")
  if(rva LESS code_base OR NOT rva LESS code_end)
    string(APPEND failures "ordinal ${ordinal} points outside the code (RVA ${CMAKE_MATCH_2})\n")
  elseif(rva IN_LIST seen)
    string(APPEND failures "ordinal ${ordinal} shares its address with another entry\n")
  endif()
  list(APPEND seen ${rva})
endforeach()

# The name table: "[   0] VQ_Import" gives the index into the address
# table, so the ordinal is the index plus the base.
cssfilter_objdump_table("${dump}" "[Ordinal/Name Pointer] Table" names)
if(NOT names)
  string(APPEND failures "no name table\n")
else()
  string(REGEX MATCHALL "\\[ *[0-9]+\\] [A-Za-z_0-9@]+" entries "${names}")
  set(found "")
  foreach(entry IN LISTS entries)
    string(REGEX MATCH "\\[ *([0-9]+)\\] (.+)" _ "${entry}")
    math(EXPR ordinal "${CMAKE_MATCH_1} + 5")
    list(APPEND found "${CMAKE_MATCH_2}=${ordinal}")
  endforeach()
  list(SORT found)
  set(expected "GetFilterInfo=7;VQ_Export=6;VQ_Import=5")
  if(NOT found STREQUAL expected)
    string(APPEND failures "exports are '${found}', expected '${expected}'\n")
  endif()
endif()

# Imports: system DLLs only (no libgcc, libstdc++ or winpthread).
cssfilter_check_imports("${dump}" "" failures)

if(failures)
  message(FATAL_ERROR "${DLL}:\n${failures}")
endif()
message(STATUS "${DLL}: exports and imports as expected")
