# Installs the build tree into a fresh prefix, checks the installed layout,
# then configures, builds and runs a tiny host against the installed
# package, and checks the pkg-config file when pkg-config is present.
#
# Variables: BUILD_DIR, WORK_DIR, CONSUMER_DIR, GENERATOR, C_COMPILER,
# EXTRA_FLAGS (compile and link flags for the host, such as sanitizers).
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
file(MAKE_DIRECTORY ${WORK_DIR})

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

foreach(path
    include/cssfilter/cssfilter.h
    include/cssfilter/platform.h
    lib/libcssfilter.so
    lib/libcssfilter_platform.so
    lib/cmake/cssfilter/cssfilterConfig.cmake
    lib/cmake/cssfilter/cssfilterConfigVersion.cmake
    lib/pkgconfig/cssfilter.pc)
  if(NOT EXISTS ${prefix}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

run(${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/consumer -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_C_COMPILER=${C_COMPILER}
    "-DCMAKE_C_FLAGS=${EXTRA_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${EXTRA_FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/consumer)
run(${WORK_DIR}/consumer/consumer_host)
message(STATUS "${run_output}")

find_program(PKG_CONFIG pkg-config)
if(PKG_CONFIG)
  set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
  run(${PKG_CONFIG} --cflags --libs cssfilter)
  file(REAL_PATH ${prefix} real_prefix)
  string(STRIP "${run_output}" flags)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  set(found_include FALSE)
  foreach(flag IN LISTS flags)
    if(flag MATCHES "^-I(.*)$")
      file(REAL_PATH ${CMAKE_MATCH_1} dir)
      if(dir STREQUAL "${real_prefix}/include")
        set(found_include TRUE)
      endif()
    endif()
  endforeach()
  if(NOT found_include OR NOT "${flags}" MATCHES "-lcssfilter")
    message(FATAL_ERROR "pkg-config flags do not point into the prefix: ${flags}")
  endif()
endif()

# The command-line tool, when the build has it: it runs from the prefix, its
# manual page formats, and the bash completion offers commands and options.
if(EXISTS ${prefix}/bin/cssfilter)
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
endif()
