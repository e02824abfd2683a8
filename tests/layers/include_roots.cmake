# Each layer's include root holds only its own layer and the layers below it: a file compiled
# with the level layer's roots cannot find the game's header at all, nor the checker the
# editor's, while the headers of their own layers are there.
#   cmake -DCXX=<compiler> -DROOTS=<build>/include -DSOURCE_DIR=<repository>
#         -DGENERATED=<build>/generated -DWORK_DIR=<scratch folder> -P include_roots.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

# Each case: the roots of a layer and what it links, a header, and whether it must be found.
set(level_roots system console level)
set(check_roots system console level tools)
set(cases
  "level|level/level.h|found"
  "level|player/player.h|found"
  "level|game/game.h|missing"
  "check|check.h|found"
  "check|game/game.h|missing"
  "check|edit/editor.h|missing"
  "check|editor.h|missing"
)
set(index 0)
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 layer)
  list(GET parts 1 header)
  list(GET parts 2 expected)
  math(EXPR index "${index} + 1")
  set(flags -std=c++20 -fsyntax-only -I${GENERATED})
  foreach(root IN LISTS ${layer}_roots)
    list(APPEND flags -I${ROOTS}/${root})
  endforeach()
  if(layer STREQUAL "check")
    list(APPEND flags -I${SOURCE_DIR}/tools/check)
  endif()
  set(file ${WORK_DIR}/case${index}.cpp)
  file(WRITE ${file} "#include \"${header}\"\n")
  execute_process(COMMAND ${CXX} ${flags} ${file} RESULT_VARIABLE result
                  OUTPUT_VARIABLE text ERROR_VARIABLE text)
  if(expected STREQUAL "found" AND NOT result EQUAL 0)
    message(FATAL_ERROR "${layer}'s roots do not give \"${header}\":\n${text}")
  endif()
  if(expected STREQUAL "missing" AND result EQUAL 0)
    message(FATAL_ERROR "${layer}'s roots give \"${header}\", a header of a layer above it")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
message(STATUS "${index} headers found or hidden by the layers' roots")
