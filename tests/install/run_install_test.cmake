# Installs the build tree into a fresh prefix as the documentation says
# (--strip), checks the installed layout and that no installed binary
# carries debug information, then configures, builds and runs a tiny host
# against the installed package, and checks the pkg-config file when
# pkg-config is present.
#
# Variables: BUILD_DIR, WORK_DIR, CONSUMER_DIR, GENERATOR, C_COMPILER,
# EXTRA_FLAGS (compile and link flags for the host, such as sanitizers),
# READELF (optional: without it the debug sections are not checked).
# PREFIX (optional) skips the installation and checks a tree installed
# by other means, such as an unpacked package; LIBDIR is its library
# directory below the prefix (default lib); SYSROOT, when the tree was
# unpacked into a root directory (Debian packages: PREFIX is SYSROOT/usr).
# SYMBOLS_TEST (optional: the exported-symbols test, run on the installed
# libraries).
cmake_minimum_required(VERSION 3.20)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "failed (${code}): ${command}\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
if(NOT LIBDIR)
  set(LIBDIR lib)
endif()
if(PREFIX)
  set(prefix ${PREFIX})
else()
  set(prefix ${WORK_DIR}/prefix)
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --strip)
endif()

foreach(path
    include/cssfilter/cssfilter.h
    include/cssfilter/platform.h
    include/cssfilter/version.h
    ${LIBDIR}/libcssfilter.so
    ${LIBDIR}/libcssfilter_platform.so
    ${LIBDIR}/cmake/cssfilter/cssfilterConfig.cmake
    ${LIBDIR}/cmake/cssfilter/cssfilterConfigVersion.cmake
    ${LIBDIR}/pkgconfig/cssfilter.pc
    share/doc/cssfilter/LICENSE)
  if(NOT EXISTS ${prefix}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

if(SYMBOLS_TEST)
  # What the installed libraries export: the filter its three entry points,
  # the platform library its services and controls, no test hook.
  run(${CMAKE_COMMAND} -E env
      CSSFILTER_LIBRARY_FILE=${prefix}/${LIBDIR}/libcssfilter.so
      CSSFILTER_PLATFORM_LIBRARY_FILE=${prefix}/${LIBDIR}/libcssfilter_platform.so
      ${SYMBOLS_TEST})
endif()

# A lean install: the shared libraries and the tool without debug
# sections or symbol tables beyond the dynamic one.
if(READELF)
  file(GLOB binaries ${prefix}/${LIBDIR}/*.so.*.*.* ${prefix}/bin/*)
  foreach(binary IN LISTS binaries)
    run(${READELF} -S -W ${binary})
    if(run_output MATCHES "\\.(debug_[a-z_]+|zdebug_[a-z_]+|symtab)")
      message(FATAL_ERROR "${binary} is not stripped: it has a .${CMAKE_MATCH_1} section")
    endif()
  endforeach()
endif()

run(${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/consumer -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_C_COMPILER=${C_COMPILER}
    "-DCMAKE_C_FLAGS=${EXTRA_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${EXTRA_FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/consumer)
run(${WORK_DIR}/consumer/consumer_host)
message(STATUS "${run_output}")

# pkg-config: the flags point into the prefix.  A tree installed here
# names its prefix as it is, without "lib/pkgconfig/../..", and so does a
# Debian package's (seen through PKG_CONFIG_SYSROOT_DIR); an unpacked
# archive may sit anywhere, and --define-prefix finds its prefix from the
# file's place.  A host built with those flags and an rpath to the library
# directory runs.
find_program(PKG_CONFIG pkg-config)
if(PKG_CONFIG)
  set(ENV{PKG_CONFIG_PATH} ${prefix}/${LIBDIR}/pkgconfig)
  set(plain_paths TRUE)
  if(SYSROOT)
    set(ENV{PKG_CONFIG_SYSROOT_DIR} ${SYSROOT})
    run(${PKG_CONFIG} --cflags --libs cssfilter)
  elseif(PREFIX)
    set(plain_paths FALSE)
    run(${PKG_CONFIG} --define-prefix --cflags --libs cssfilter)
  else()
    run(${PKG_CONFIG} --cflags --libs cssfilter)
  endif()
  string(STRIP "${run_output}" flags)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  file(REAL_PATH ${prefix} real_prefix)
  set(found_include FALSE)
  set(libdir "")
  foreach(flag IN LISTS flags)
    if(plain_paths AND flag MATCHES "^-[IL]" AND NOT flag MATCHES "^-[IL]${prefix}/(include|${LIBDIR})$")
      message(FATAL_ERROR "pkg-config gives ${flag}, not a plain path into ${prefix}")
    endif()
    if(flag MATCHES "^-I(.*)$")
      file(REAL_PATH ${CMAKE_MATCH_1} dir)
      if(dir STREQUAL "${real_prefix}/include")
        set(found_include TRUE)
      endif()
    elseif(flag MATCHES "^-L(.*)$")
      set(libdir ${CMAKE_MATCH_1})
    endif()
  endforeach()
  if(NOT found_include OR NOT libdir OR NOT "${flags}" MATCHES "-lcssfilter")
    message(FATAL_ERROR "pkg-config flags do not point into the prefix: ${flags}")
  endif()

  separate_arguments(extra UNIX_COMMAND "${EXTRA_FLAGS}")
  run(${C_COMPILER} ${extra} ${CONSUMER_DIR}/host.c -o ${WORK_DIR}/pkg_config_host
      ${flags} -Wl,-rpath,${libdir})
  run(${WORK_DIR}/pkg_config_host)
endif()

# The command-line tool, when the build has it: it runs from the prefix, its
# manual page formats, and the bash completion offers commands and options.
if(EXISTS ${prefix}/bin/cssfilter)
  set(completion ${prefix}/share/bash-completion/completions/cssfilter)
  foreach(path bin/cssfilter share/man/man1/cssfilter.1.gz share/bash-completion/completions/cssfilter)
    if(NOT EXISTS ${prefix}/${path})
      message(FATAL_ERROR "not installed: ${path}")
    endif()
  endforeach()

  run(${prefix}/bin/cssfilter info)
  if(NOT run_output MATCHES "900 to 2000")
    message(FATAL_ERROR "the installed tool does not run: ${run_output}")
  endif()

  find_program(GROFF groff)
  find_program(GZIP gzip)
  if(GROFF AND GZIP)
    execute_process(COMMAND ${GZIP} -dc ${prefix}/share/man/man1/cssfilter.1.gz
                    COMMAND ${GROFF} -man -Tutf8 -ww -z
                    RESULTS_VARIABLE codes ERROR_VARIABLE err)
    if(NOT codes STREQUAL "0;0")
      message(FATAL_ERROR "the manual page does not format (${codes}): ${err}")
    endif()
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
