# cssfilter_check_imports(DUMP ALLOWED RESULT): appends to the variable
# RESULT a line for each DLL that the objdump -p output DUMP imports from
# and that is neither a system DLL nor one of ALLOWED (lower-case names).
# libgcc, libstdc++ and winpthread are linked statically, so none of them
# may appear.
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
