# One folder is one concept: its sources form the library quorvalex_<folder>,
# each *_test.cpp joins the folder's test binary and each qxNNN_main.cpp
# becomes program QXNNN.
#
#   quorvalex_subsystem(<folder> [DEPENDS folder...] [LINKS target...]
#                       [TEST_DEPENDS folder...])
#
# DEPENDS names the folders this one uses; they are the only folders whose
# headers its files may include, and the configure step stops on any other.
# TEST_DEPENDS adds folders for the test files alone (the test doubles of
# testing/, say). LINKS are outside libraries.

# Fails the configure step when a file of `folder` includes a header of a
# folder outside `allowed`.
function(quorvalex_check_includes folder files allowed)
  foreach(file IN LISTS files)
    if(NOT file)
      continue()
    endif()
    file(STRINGS ${file} includes REGEX [[^#include "[a-z_]+/]])
    foreach(line IN LISTS includes)
      string(REGEX REPLACE [[^#include "([a-z_]+)/.*]] [[\1]] used "${line}")
      if(NOT used STREQUAL folder AND NOT used IN_LIST allowed)
        file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${file})
        message(FATAL_ERROR "${shown} includes a header of ${used}/, "
                            "which ${folder}/ does not depend on")
      endif()
    endforeach()
  endforeach()
endfunction()

function(quorvalex_targets out)
  set(targets "")
  foreach(folder IN LISTS ARGN)
    list(APPEND targets quorvalex_${folder})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(quorvalex_subsystem folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS;LINKS;TEST_DEPENDS" ${ARGN})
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
    elseif(file MATCHES "^qx[0-9][0-9][0-9]_main\\.cpp$")
      list(APPEND main_sources ${source})
    else()
      list(APPEND library_sources ${source})
    endif()
  endforeach()

  quorvalex_check_includes(${folder} "${library_sources};${main_sources};${headers}" "${ARG_DEPENDS}")
  quorvalex_check_includes(${folder} "${test_sources}" "${ARG_DEPENDS};${ARG_TEST_DEPENDS}")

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

  foreach(source IN LISTS main_sources)
    get_filename_component(file ${source} NAME)
    string(SUBSTRING ${file} 0 5 program)
    string(TOUPPER ${program} program)
    add_executable(${program} ${source})
    target_link_libraries(${program} PRIVATE ${name})
    target_link_options(${program} PRIVATE ${QUORVALEX_PROGRAM_LINK_OPTIONS})
    set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QUORVALEX_BIN_DIR})
  endforeach()

  if(test_sources)
    quorvalex_targets(test_depends ${ARG_TEST_DEPENDS})
    add_executable(${name}_tests ${test_sources})
    target_link_libraries(${name}_tests PRIVATE ${name} ${test_depends} GTest::gtest_main)
    quorvalex_discover_tests(${name}_tests)
  endif()
endfunction()

# Sanitizer builds are told which lasting allocations of the libraries are
# not leaks; the programs the end-to-end tests start inherit the setting.
function(quorvalex_discover_tests target)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 30 PROPERTIES
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/testing/leak-suppressions.txt" ${ARGN})
endfunction()
