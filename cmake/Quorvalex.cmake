# One folder is one concept: its sources form the library quorvalex_<folder>,
# each *_test.cpp joins the folder's test binary (when BUILD_TESTING is on)
# and each qxNNN_main.cpp becomes program QXNNN, quorvalex_main.cpp the
# quorvalex command.
#
#   quorvalex_subsystem(<folder> [DEPENDS folder...] [LINKS target...]
#                       [TEST_DEPENDS folder...] [TESTS_START_PROGRAMS]
#                       [TEST_TIMEOUT seconds])
#
# DEPENDS names the folders this one uses; they are the only folders whose
# headers its files may include, and the build stops on any other.
# TEST_DEPENDS adds folders for the test files alone (the test doubles of
# testing/, say). LINKS are outside libraries. TESTS_START_PROGRAMS: the
# tests run the built programs (see quorvalex_tests_start_programs).

# Makes `target` wait for a check that no file among `files` includes a
# header of a folder other than `folder` and `allowed`. The check is a step
# of the build, run again whenever one of the files or the folder's
# CMakeLists.txt changes, so a forbidden include stops every build, not
# only the configure.
function(quorvalex_check_includes target folder files allowed)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.includes-checked)
  set(script ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake)
  string(REPLACE ";" "," allowed_list "${allowed}")
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} -DALLOWED=${allowed_list} -DSTAMP=${stamp}
            -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -P ${script} -- ${files}
    DEPENDS ${files} ${script} ${CMAKE_CURRENT_SOURCE_DIR}/CMakeLists.txt
    COMMENT "Checking the includes of ${target}"
    VERBATIM)
  add_custom_target(${target}_includes DEPENDS ${stamp})
  add_dependencies(${target} ${target}_includes)
endfunction()

function(quorvalex_targets out)
  set(targets "")
  foreach(folder IN LISTS ARGN)
    list(APPEND targets quorvalex_${folder})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(quorvalex_subsystem folder)
  cmake_parse_arguments(ARG "TESTS_START_PROGRAMS" "TEST_TIMEOUT" "DEPENDS;LINKS;TEST_DEPENDS" ${ARGN})
  set(name quorvalex_${folder})
  file(GLOB all_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(library_sources "")
  set(test_sources "")
  set(main_sources "")
  foreach(source IN LISTS all_sources)
    get_filename_component(file ${source} NAME)
    if(file MATCHES "_test\\.cpp$")
      list(APPEND test_sources ${source})
    elseif(file MATCHES "^(qx[0-9][0-9][0-9]|quorvalex)_main\\.cpp$")
      list(APPEND main_sources ${source})
    else()
      list(APPEND library_sources ${source})
    endif()
  endforeach()

  quorvalex_targets(depends ${ARG_DEPENDS})
  if(library_sources)
    add_library(${name} STATIC ${library_sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${depends} ${ARG_LINKS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${depends} ${ARG_LINKS})
  endif()
  quorvalex_check_includes(${name} ${folder} "${library_sources};${main_sources};${headers}" "${ARG_DEPENDS}")

  foreach(source IN LISTS main_sources)
    get_filename_component(file ${source} NAME)
    string(REGEX REPLACE "_main\\.cpp$" "" program ${file})
    if(program MATCHES "^qx")
      string(TOUPPER ${program} program)
    endif()
    add_executable(${program} ${source})
    target_link_libraries(${program} PRIVATE ${name})
    target_link_options(${program} PRIVATE ${QUORVALEX_PROGRAM_LINK_OPTIONS})
    set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QUORVALEX_BIN_DIR})
  endforeach()

  if(test_sources AND BUILD_TESTING)
    quorvalex_targets(test_depends ${ARG_TEST_DEPENDS})
    add_executable(${name}_tests ${test_sources})
    target_link_libraries(${name}_tests PRIVATE ${name} ${test_depends} GTest::gtest_main)
    quorvalex_check_includes(${name}_tests ${folder} "${test_sources}" "${ARG_DEPENDS};${ARG_TEST_DEPENDS}")
    if(ARG_TESTS_START_PROGRAMS)
      quorvalex_tests_start_programs(${name}_tests)
    endif()
    if(ARG_TEST_TIMEOUT)
      quorvalex_discover_tests(${name}_tests TIMEOUT ${ARG_TEST_TIMEOUT})
    else()
      quorvalex_discover_tests(${name}_tests)
    endif()
  endif()
endfunction()

# For a test binary that runs the built programs: it finds them through
# QUORVALEX_BIN_DIR and is built after them.
function(quorvalex_tests_start_programs target)
  target_compile_definitions(${target} PRIVATE QUORVALEX_BIN_DIR="${QUORVALEX_BIN_DIR}")
  add_dependencies(${target} QX000 QX001 QX002 QX003 QX004 QX005 quorvalex)
endfunction()

# Sanitizer builds are told which lasting allocations of the libraries are
# not leaks; the programs the end-to-end tests start inherit the setting.
function(quorvalex_discover_tests target)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 30 PROPERTIES
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/testing/leak-suppressions.txt" ${ARGN})
endfunction()

# A library of the suite's own that the programs load from beside them when
# a run needs it (module/program_module.h): `file` in the bin folder, from
# `sources`, with `links` linked in and nothing visible but its entry point
# (declared with default visibility in its sources). The libraries linked
# in are kept to themselves, so no symbol of theirs meets the program's.
#
#   quorvalex_module(<target> FILE <name> SOURCES source... [LINKS target...])
function(quorvalex_module target)
  cmake_parse_arguments(ARG "" "FILE" "SOURCES;LINKS" ${ARGN})
  add_library(${target} MODULE ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${ARG_LINKS})
  target_link_options(${target} PRIVATE ${QUORVALEX_PROGRAM_LINK_OPTIONS} -Wl,--exclude-libs,ALL)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${ARG_FILE} PREFIX "" SUFFIX ".so" LIBRARY_OUTPUT_DIRECTORY ${QUORVALEX_BIN_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()
