# The browser edition, built with emscripten (Debian: emscripten). Used by the `web` preset:
#   cmake --preset web && cmake --build --preset web
# Finds emscripten's own toolchain file beside emcc, wherever emcc is installed.
find_program(LABYRINTH_EMCC emcc REQUIRED)
get_filename_component(labyrinth_emcc_real "${LABYRINTH_EMCC}" REALPATH)
get_filename_component(labyrinth_emscripten_root "${labyrinth_emcc_real}" DIRECTORY)
set(labyrinth_emscripten_toolchain
    "${labyrinth_emscripten_root}/cmake/Modules/Platform/Emscripten.cmake")
if(NOT EXISTS "${labyrinth_emscripten_toolchain}")
  message(FATAL_ERROR "emscripten's toolchain file is not at ${labyrinth_emscripten_toolchain}")
endif()
include("${labyrinth_emscripten_toolchain}")
