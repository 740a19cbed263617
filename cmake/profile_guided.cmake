# Profile-guided optimisation of the filter library (GCC, Release builds).
#
# The import is a long chain of short, branchy steps (the reader, the
# declaration splitter, validation, the converters), and where the compiler
# places their likely and unlikely paths decides much of its speed.  So a
# Release build first builds an instrumented copy of the filter in a tree of
# its own (profile-training/ under the build directory), runs the training
# host of pgo/ on generated framework-shaped sheets and on the project's
# examples and seed files, and then compiles the filter with the profile
# that run wrote.  Only the compiler's choices change, never what the code
# does: blocks and texts are the same with and without it.
#
# Not for cross builds (the training host cannot run where it is built),
# sanitizer builds or other compilers; CSSFILTER_PGO=OFF turns it off, which
# keeps a one-file change from recompiling the whole library.
#
# Included by src/CMakeLists.txt once the filter's targets exist.

set(cssfilter_profile_sources
  ${PROJECT_SOURCE_DIR}/pgo/train.cc
  ${PROJECT_SOURCE_DIR}/pgo/training_sheet.cc
  ${PROJECT_SOURCE_DIR}/pgo/training_sheet.h)

# The profile files are named after the object files' paths below the build
# directory, so that the training tree and this one, laid out alike, agree.
set(cssfilter_profile_path_flag -fprofile-prefix-path=${CMAKE_BINARY_DIR})

if(CSSFILTER_PROFILE_GENERATE)
  # This tree is the training build: an instrumented filter and the host
  # that exercises it.  Single-threaded counting keeps the profile, and so
  # the optimised build, the same from run to run.
  set(cssfilter_generate_flags -fprofile-generate=${CSSFILTER_PROFILE_GENERATE}
      ${cssfilter_profile_path_flag} -fprofile-update=single)
  target_compile_options(cssfilter_objects PRIVATE ${cssfilter_generate_flags})
  target_link_options(cssfilter PRIVATE ${cssfilter_generate_flags})
  add_executable(cssfilter_train ${cssfilter_profile_sources})
  target_link_libraries(cssfilter_train PRIVATE cssfilter)
  return()
endif()

if(NOT CSSFILTER_PGO OR NOT CMAKE_BUILD_TYPE STREQUAL "Release" OR
   NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_CROSSCOMPILING OR CSSFILTER_SANITIZE OR
   WIN32)
  return()
endif()

include(ExternalProject)
set(cssfilter_training_tree ${CMAKE_BINARY_DIR}/profile-training)
set(cssfilter_profile_dir ${CMAKE_BINARY_DIR}/profile)
set(cssfilter_trainer ${cssfilter_training_tree}/src/cssfilter_train)

# Built on every build of this tree, which costs a no-op check of the
# training tree when nothing changed; the trainer is relinked, and the
# training run again, only when the instrumented filter changed.
ExternalProject_Add(cssfilter_training_build
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${cssfilter_training_tree}
  CMAKE_GENERATOR ${CMAKE_GENERATOR}
  CMAKE_ARGS
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER}
    -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
    -DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}
    -DCSSFILTER_LTO=${CSSFILTER_LTO}
    -DCSSFILTER_PGO=OFF
    -DCSSFILTER_PROFILE_GENERATE=${cssfilter_profile_dir}
    -DCSSFILTER_BUILD_TESTS=OFF
    -DCSSFILTER_BUILD_TOOLS=OFF
    -DCSSFILTER_BUILD_BENCH=OFF
    -DCSSFILTER_BUILD_FUZZ=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target cssfilter_train
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${cssfilter_trainer}
  INSTALL_COMMAND ""
  USES_TERMINAL_BUILD ON)

file(GLOB cssfilter_training_imports CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/examples/*.css ${PROJECT_SOURCE_DIR}/fuzz/corpus/import/*)
set(cssfilter_training_documents ${PROJECT_SOURCE_DIR}/examples/report-document.bin)
set(cssfilter_training_arguments)
foreach(file IN LISTS cssfilter_training_imports)
  list(APPEND cssfilter_training_arguments --import ${file})
endforeach()
foreach(file IN LISTS cssfilter_training_documents)
  list(APPEND cssfilter_training_arguments --export ${file})
endforeach()

# Old counts are removed first: the instrumented library adds to the
# profile files it finds.  Some paths depend on where memory lies (a read
# near a page's end, the growth of a buffer), so the run is made without
# address randomisation where setarch offers that: the same sources then
# give the same profile, and the same library, on every build.
find_program(CSSFILTER_SETARCH setarch)
mark_as_advanced(CSSFILTER_SETARCH)
set(cssfilter_training_launcher)
if(CSSFILTER_SETARCH)
  # A container may forbid the change; the run is then made as it is.
  execute_process(COMMAND ${CSSFILTER_SETARCH} -R ${CMAKE_COMMAND} -E true
                  RESULT_VARIABLE cssfilter_setarch_result OUTPUT_QUIET ERROR_QUIET)
  if(cssfilter_setarch_result EQUAL 0)
    set(cssfilter_training_launcher ${CSSFILTER_SETARCH} -R)
  endif()
endif()
set(cssfilter_profile_stamp ${cssfilter_profile_dir}/trained.stamp)
add_custom_command(OUTPUT ${cssfilter_profile_stamp}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${cssfilter_profile_dir}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${cssfilter_profile_dir}
  COMMAND ${cssfilter_training_launcher} ${cssfilter_trainer} ${cssfilter_training_arguments}
  COMMAND ${CMAKE_COMMAND} -E touch ${cssfilter_profile_stamp}
  DEPENDS cssfilter_training_build ${cssfilter_trainer} ${cssfilter_training_imports}
          ${cssfilter_training_documents}
  COMMENT "Training the filter's profile for the optimised build"
  VERBATIM)
add_custom_target(cssfilter_profile DEPENDS ${cssfilter_profile_stamp})
add_dependencies(cssfilter_objects cssfilter_profile)

# Functions the training never ran are optimised as usual rather than for
# size, and a file without counts (none is expected) is no error.
set(cssfilter_use_flags -fprofile-use=${cssfilter_profile_dir} ${cssfilter_profile_path_flag}
    -fprofile-partial-training -Wno-missing-profile)
target_compile_options(cssfilter_objects PRIVATE ${cssfilter_use_flags})
target_link_options(cssfilter PRIVATE ${cssfilter_use_flags})
get_target_property(cssfilter_object_sources cssfilter_objects SOURCES)
set_source_files_properties(${cssfilter_object_sources} PROPERTIES
  OBJECT_DEPENDS ${cssfilter_profile_stamp})
