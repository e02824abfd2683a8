# The layers' include rule: a file includes only its own layer and the layers below it.
#
#   cmake -DSOURCE_DIR=<repository> [-DSTAMP=<file>] -P cmake/check_layers.cmake
#
# Fails, naming every file and include that goes up, so the build stops on a wrong include even
# where the header would compile (an inline function, a constant). The layers, lowest first:
#   system < console < level, player (one layer: their records point at each other) < game
# and above src/ the tools: the checker takes src/ but not the game, the editor takes the checker.
# docs/architecture.md draws the same picture.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layers.cmake: pass -DSOURCE_DIR=<the repository>")
endif()

# Each layer and what it may include, by the first folder of a quoted include ("console/x.h").
set(layers system console level game check edit)
set(folder_system system)
set(folder_console console)
set(folder_level level player)
set(folder_game game)
set(below_system "")
set(below_console system)
set(below_level system console)
set(below_game system console level)
# The tools: their own folders hold their headers, included by bare name ("report.h").
set(below_check system console level)
set(below_edit system console level check)

# The layer of a file, from where it lies; empty for tests, benchmarks and fuzzers, which may
# include anything.
function(layer_of path out)
  set(layer "")
  if(path MATCHES "^src/(system|console|game)/")
    set(layer ${CMAKE_MATCH_1})
  elseif(path MATCHES "^src/(level|player)/")
    set(layer level)
  elseif(path MATCHES "^tools/check/" OR path MATCHES "^tools/[^/]+\\.h$")
    set(layer check)
  elseif(path MATCHES "^tools/edit/" AND NOT path MATCHES "^tools/edit/tests/")
    set(layer edit)
  endif()
  set(${out} "${layer}" PARENT_SCOPE)
endfunction()

# The layer an include names: by its folder for src/, by where a bare name lies for the tools.
function(layer_of_include from_dir name out)
  set(layer "")
  if(name MATCHES "^(system|console|level|player|game)/")
    set(first ${CMAKE_MATCH_1})
    foreach(candidate IN LISTS layers)
      if(first IN_LIST folder_${candidate})
        set(layer ${candidate})
      endif()
    endforeach()
  elseif(name MATCHES "^(check|edit)/")
    set(layer ${CMAKE_MATCH_1})
  elseif(NOT name MATCHES "/")
    if(EXISTS "${SOURCE_DIR}/${from_dir}/${name}")
      layer_of("${from_dir}/${name}" layer)
    elseif(EXISTS "${SOURCE_DIR}/tools/check/${name}" OR EXISTS "${SOURCE_DIR}/tools/${name}")
      set(layer check)
    elseif(EXISTS "${SOURCE_DIR}/tools/edit/${name}")
      set(layer edit)
    endif()
  endif()
  set(${out} "${layer}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp"
  "${SOURCE_DIR}/tools/*.h" "${SOURCE_DIR}/tools/*.cpp")

set(faults "")
foreach(path IN LISTS sources)
  layer_of("${path}" layer)
  if("${layer}" STREQUAL "")
    continue()
  endif()
  get_filename_component(dir "${path}" DIRECTORY)
  file(STRINGS "${SOURCE_DIR}/${path}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  # An include in angle brackets that names a folder of the project is the project's too: the
  # compiler finds it on the same roots.
  file(STRINGS "${SOURCE_DIR}/${path}" angled
       REGEX "^[ \t]*#[ \t]*include[ \t]*<(system|console|level|player|game|check|edit)/")
  foreach(line IN LISTS angled)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>.*$" "\\1" name "${line}")
    layer_of_include("${dir}" "${name}" target)
    list(APPEND faults "${path}: includes <${name}> (${target}): the project's headers are quoted")
  endforeach()
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" name "${line}")
    # A way up and out of the file's folder reaches any layer, whatever the roots hold.
    if(name MATCHES "(^|/)\\.\\.(/|$)")
      list(APPEND faults "${path}: includes \"${name}\", a path out of its folder")
      continue()
    endif()
    layer_of_include("${dir}" "${name}" target)
    if("${target}" STREQUAL "" OR "${target}" STREQUAL "${layer}" OR "${target}" IN_LIST below_${layer})
      continue()
    endif()
    list(APPEND faults "${path}: includes \"${name}\" (${target}), above its layer (${layer})")
  endforeach()
  # Nothing in src/ knows a tool: a bare name there is the file's own folder's, a path names a
  # folder of src/.
  if(path MATCHES "^src/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" name "${line}")
      if(name MATCHES "/")
        if(NOT name MATCHES "^(system|console|level|player|game)/")
          list(APPEND faults "${path}: includes \"${name}\", which is not in src/")
        endif()
      elseif(NOT EXISTS "${SOURCE_DIR}/${dir}/${name}" AND NOT name STREQUAL "labyrinth_version.h")
        list(APPEND faults "${path}: includes \"${name}\", which is not in src/")
      endif()
    endforeach()
  endif()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "includes that go up a layer:\n  ${text}\n"
                      "(docs/architecture.md says which layer may include which)")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
