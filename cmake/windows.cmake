# The Windows programs: linked statically, packed with the bundled levels into a ZIP by cpack.
# Included by cmake/install.cmake on Windows, once every program's target exists.

set(labyrinth_programs labyrinth labyrinth-check)
if(TARGET labyrinth-edit)
  list(APPEND labyrinth_programs labyrinth-edit)
endif()
foreach(program ${labyrinth_programs})
  if(NOT MSVC)
    # libstdc++ and libgcc go into the .exe: it needs only KERNEL32.dll and msvcrt.dll.
    target_link_options(${program} PRIVATE -static)
  else()
    set_property(TARGET ${program} PROPERTY MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
  endif()
endforeach()

# The game runs in the folder that holds the level list, so the programs go beside it: a
# double click on labyrinth.exe starts the game. The README is the player's; the build notes
# stay with the source.
install(TARGETS ${labyrinth_programs} RUNTIME DESTINATION .)
install(DIRECTORY levels/ DESTINATION .)
# The packs come along in packs\, beside the programs.
set_property(SOURCE src/game/play_options.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             LABYRINTH_INSTALLED_LEVELS=".")
configure_file(packaging/README-windows.txt ${PROJECT_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/README.txt DESTINATION .)
configure_file(LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/LICENSE.txt DESTINATION .)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(LABYRINTH_WINDOWS_FLAVOUR win64)
else()
  set(LABYRINTH_WINDOWS_FLAVOUR win32)
endif()
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME labyrinth)
set(CPACK_PACKAGE_FILE_NAME labyrinth-${PROJECT_VERSION}-${LABYRINTH_WINDOWS_FLAVOUR})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
