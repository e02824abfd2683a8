# Shared by the mingw-w64 toolchain files, which set CMAKE_SYSTEM_PROCESSOR and
# LABYRINTH_MINGW_TRIPLE first.
#
# The win32 thread model comes first: with it a static build needs no winpthread DLL, and the
# program imports from KERNEL32.dll and msvcrt.dll only.
find_program(CMAKE_CXX_COMPILER NAMES ${LABYRINTH_MINGW_TRIPLE}-g++-win32 ${LABYRINTH_MINGW_TRIPLE}-g++
             REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${LABYRINTH_MINGW_TRIPLE}-gcc-win32 ${LABYRINTH_MINGW_TRIPLE}-gcc)
find_program(CMAKE_RC_COMPILER NAMES ${LABYRINTH_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${LABYRINTH_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
