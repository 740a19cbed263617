# Installs the build into a fresh prefix and runs the installed
# bin/cssfilter.exe, which must find cssfilter.dll beside itself and nothing
# else outside the system.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -DEMULATOR=wine -P this
cmake_minimum_required(VERSION 3.20)
set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${err}")
endif()
foreach(file bin/cssfilter.exe bin/cssfilter.dll)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "${file} is not installed")
  endif()
endforeach()
execute_process(COMMAND ${EMULATOR} ${prefix}/bin/cssfilter.exe info
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "document block versions accepted: 900 to 2000")
  message(FATAL_ERROR "the installed cssfilter.exe info gave ${rc}:\n${out}\n${err}")
endif()
message(STATUS "installed bin/cssfilter.exe runs with bin/cssfilter.dll")
