# The Windows program: linked statically, packed with the bundled levels into a ZIP by cpack.
# Included by the top-level CMakeLists.txt on Windows, after the labyrinth target.

if(NOT MSVC)
  # libstdc++ and libgcc go into the .exe: it needs only KERNEL32.dll and msvcrt.dll.
  target_link_options(labyrinth PRIVATE -static)
else()
  set_property(TARGET labyrinth PROPERTY MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
endif()

# The game runs in the folder that holds the level list, so the program goes beside it: a
# double click on labyrinth.exe starts the game.
install(TARGETS labyrinth RUNTIME DESTINATION .)
install(DIRECTORY levels/ DESTINATION .)
install(FILES docs/windows.md DESTINATION . RENAME README-windows.md)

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
