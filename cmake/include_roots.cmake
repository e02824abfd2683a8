# Each layer its own include root, so that a file finds only the headers of its own layer and of
# the layers it links: a header of a layer above it, or beside it, is not there to be found.
#
# A root is a folder of the build tree that holds a link per source folder of its layer
# (include/level/level -> src/level, include/level/player -> src/player), named as the includes
# name them ("level/level.h"). A library takes its layer's root as a PUBLIC include directory, so
# the roots of the layers below come with the libraries it links. Where the build cannot make links
# (Windows without the right to), every layer falls back to the one shared root, src/, and only
# cmake/check_layers.cmake stands guard.

set(LABYRINTH_INCLUDE_ROOTS ${PROJECT_BINARY_DIR}/include)

# labyrinth_include_root(<target> <layer> <link name>=<source folder> ...)
function(labyrinth_include_root target layer)
  set(root ${LABYRINTH_INCLUDE_ROOTS}/${layer})
  file(MAKE_DIRECTORY ${root})
  foreach(pair IN LISTS ARGN)
    string(REPLACE "=" ";" parts "${pair}")
    list(GET parts 0 name)
    list(GET parts 1 source)
    # Made afresh each time: a build folder copied from another checkout points at its own.
    file(REMOVE ${root}/${name})
    file(CREATE_LINK ${source} ${root}/${name} RESULT failed SYMBOLIC)
    if(failed)
      message(STATUS "No include root for ${layer} (${failed}): the layers share src/")
      target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
      return()
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
