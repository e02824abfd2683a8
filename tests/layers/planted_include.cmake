# The layer check refuses each upward include planted in a copy of the sources, and passes the
# copy as it is.
#   cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<scratch folder> -P planted_include.cmake
cmake_minimum_required(VERSION 3.25)

function(run_check dir out)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${dir} -P ${SOURCE_DIR}/cmake/check_layers.cmake
                  RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE text)
  set(${out} ${result} PARENT_SCOPE)
  set(${out}_text "${text}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(COPY ${SOURCE_DIR}/src ${SOURCE_DIR}/tools DESTINATION ${WORK_DIR}/clean)
run_check(${WORK_DIR}/clean clean)
if(NOT clean EQUAL 0)
  message(FATAL_ERROR "the sources as they are fail the layer check:\n${clean_text}")
endif()

# Each case: the file that gets the include, and the include (quoted unless written in <>).
set(cases
  "src/level/tile.h|game/game.h"
  "src/console/screen.h|level/level.h"
  "src/system/files.h|console/console.h"
  "src/player/player.h|game/game.h"
  "src/game/game.h|check.h"
  "src/game/game.h|tools/check/check.h"
  "tools/check/check.h|game/game.h"
  "tools/check/report.h|editor.h"
  "tools/check/check.h|edit/editor.h"
  "tools/check/report.h|../edit/model.h"
  "src/level/level.h|../game/game.h"
  "src/level/tile.h|<game/game.h>"
  "tools/check/check.h|<edit/editor.h>"
)
set(index 0)
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 file)
  list(GET parts 1 include)
  math(EXPR index "${index} + 1")
  set(copy ${WORK_DIR}/case${index})
  file(COPY ${SOURCE_DIR}/src ${SOURCE_DIR}/tools DESTINATION ${copy})
  if(include MATCHES "^<")
    set(written "${include}")
  else()
    set(written "\"${include}\"")
  endif()
  file(APPEND ${copy}/${file} "\n#include ${written}\n")
  run_check(${copy} planted)
  if(planted EQUAL 0)
    message(FATAL_ERROR "#include ${written} in ${file} passed the layer check")
  endif()
  string(REPLACE "." "\\." pattern "${file}: includes ${written}")
  if(NOT planted_text MATCHES "${pattern}")
    message(FATAL_ERROR "the layer check did not name ${file} and ${written}:\n${planted_text}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
message(STATUS "${index} planted includes refused")
