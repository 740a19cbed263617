# Reading the tables that objdump -p prints for a PE file, for the checks of
# cssfilter.dll and cssfilter.exe.

# cssfilter_objdump(BINARY OBJDUMP OUT): the objdump -p output for BINARY.
function(cssfilter_objdump binary objdump out)
  execute_process(COMMAND ${objdump} -p ${binary} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${objdump} -p ${binary} failed (${rc})")
  endif()
  set(${out} "${dump}" PARENT_SCOPE)
endfunction()

# cssfilter_objdump_table(DUMP HEADING OUT): the text from the line holding
# HEADING to the blank line that ends its table; OUT is NOTFOUND without
# such a line.
function(cssfilter_objdump_table dump heading out)
  string(FIND "${dump}" "${heading}" at)
  if(at LESS 0)
    set(${out} NOTFOUND PARENT_SCOPE)
    return()
  endif()
  string(SUBSTRING "${dump}" ${at} -1 table)
  string(REGEX REPLACE "\n[ \t]*\n.*" "" table "${table}")
  set(${out} "${table}" PARENT_SCOPE)
endfunction()

# cssfilter_check_imports(DUMP ALLOWED RESULT): appends to the variable
# RESULT a line for each DLL that DUMP imports from and that is neither a
# system DLL nor one of ALLOWED (lower-case names).  libgcc, libstdc++ and
# winpthread are linked statically, so none of them may appear.
function(cssfilter_check_imports dump allowed result)
  set(found "${${result}}")
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
  foreach(entry IN LISTS imports)
    string(REGEX REPLACE "DLL Name: " "" name "${entry}")
    string(TOLOWER "${name}" lower)
    if(lower IN_LIST allowed)
      continue()
    endif()
    if(NOT lower MATCHES "^(kernel32|user32|gdi32|msvcrt|ucrtbase|api-ms-win-crt-[a-z0-9-]+)\\.dll$")
      string(APPEND found "depends on ${name}\n")
    endif()
  endforeach()
  set(${result} "${found}" PARENT_SCOPE)
endfunction()
