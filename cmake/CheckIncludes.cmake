# A step of the build (see quorvalex_check_includes in Quorvalex.cmake):
#
#   cmake -DFOLDER=<folder> -DALLOWED=<folder>,... -DSTAMP=<file> -DSOURCE_DIR=<dir>
#         -P CheckIncludes.cmake -- <file>...
#
# Fails naming every file that includes a header of a folder other than
# FOLDER and ALLOWED; touches STAMP when none does, so the step runs again
# only when one of the files changes.

cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" allowed "${ALLOWED}")
set(files "")
set(after_dashes FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(index RANGE ${last})
  if(after_dashes)
    list(APPEND files "${CMAKE_ARGV${index}}")
  elseif(CMAKE_ARGV${index} STREQUAL "--")
    set(after_dashes TRUE)
  endif()
endforeach()

set(refused "")
foreach(file IN LISTS files)
  file(STRINGS ${file} includes REGEX [[^#include "[a-z_]+/]])
  foreach(line IN LISTS includes)
    string(REGEX REPLACE [[^#include "([a-z_]+)/.*]] [[\1]] used "${line}")
    if(NOT "${used}" STREQUAL "${FOLDER}" AND NOT used IN_LIST allowed)
      file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
      string(APPEND refused "\n  ${shown} includes a header of ${used}/, which ${FOLDER}/ does not depend on")
    endif()
  endforeach()
endforeach()
if(refused)
  message(FATAL_ERROR "Include of a folder not named in DEPENDS:${refused}")
endif()
file(TOUCH ${STAMP})
