# Installs the build into a fresh prefix and checks what goes with the tool:
# the program runs from there, the manual page formats, and the bash
# completion offers commands and options.
#
# Variables: BUILD_DIR, WORK_DIR.
cmake_minimum_required(VERSION 3.20)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "failed (${code}): ${command}\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

set(completion ${prefix}/share/bash-completion/completions/cssfilter)
foreach(path bin/cssfilter share/man/man1/cssfilter.1 share/bash-completion/completions/cssfilter)
  if(NOT EXISTS ${prefix}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

run(${prefix}/bin/cssfilter info)
if(NOT run_output MATCHES "900 to 2000")
  message(FATAL_ERROR "the installed tool does not run: ${run_output}")
endif()

find_program(GROFF groff)
if(GROFF)
  run(${GROFF} -man -Tutf8 -ww -z ${prefix}/share/man/man1/cssfilter.1)
endif()

# Completes "cssfilter imp" and "cssfilter export --sk" without the
# bash-completion package.
# (Lines, not semicolons: a semicolon would split the argument as a list.)
file(WRITE ${WORK_DIR}/complete.sh "source '${completion}'
COMP_WORDS=(cssfilter imp)
COMP_CWORD=1
_cssfilter
echo \"\${COMPREPLY[*]}\"
COMP_WORDS=(cssfilter export --sk)
COMP_CWORD=2
_cssfilter
echo \"\${COMPREPLY[*]}\"
COMP_WORDS=(cssfilter import x.css --encoding u)
COMP_CWORD=4
_cssfilter
echo \"\${COMPREPLY[*]}\"
")
run(bash ${WORK_DIR}/complete.sh)
if(NOT run_output STREQUAL "import\n--skip-unexportable\nutf-8 utf-16\n")
  message(FATAL_ERROR "the completion offers:\n${run_output}")
endif()
