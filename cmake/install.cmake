# Installation and packages. Included by the top-level CMakeLists.txt once every program's target
# exists.
#
# `cmake --install build --prefix P` puts the programs in P/bin, the bundled levels in
# P/share/labyrinth/levels, the man pages in P/share/man and README.md with docs/ in
# P/share/doc/labyrinth. Configured with the prefix /usr, the layout is Debian's for games instead:
# programs in /usr/games, data in /usr/share/games/labyrinth. `cpack` in such a build folder makes
# the Debian package labyrinth_VERSION_ARCH.deb and a .tar.gz of the same tree. The game finds its
# levels relative to its own file, so an installation keeps working after it is moved.
#
# Windows: cmake/windows.cmake packs the ZIP instead.

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/windows.cmake)
  return()
endif()

# Debian's games policy: games and their data apart from the other programs. Only a fresh build
# folder takes these defaults; an explicit -DCMAKE_INSTALL_BINDIR or _DATADIR wins.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(CMAKE_INSTALL_BINDIR games CACHE PATH "User executables (games)")
  set(CMAKE_INSTALL_DATADIR share/games CACHE PATH "Read-only architecture-independent data (games)")
  set(LABYRINTH_DEBIAN_LAYOUT ON)
else()
  set(LABYRINTH_DEBIAN_LAYOUT OFF)
endif()
include(GNUInstallDirs)

# The release date of this version, for the man pages: change it with the version.
set(LABYRINTH_RELEASE_DATE 2026-12-22)

set(LABYRINTH_LEVELS_DIR ${CMAKE_INSTALL_DATADIR}/labyrinth/levels)
set(LABYRINTH_FULL_LEVELS_DIR ${CMAKE_INSTALL_FULL_DATADIR}/labyrinth/levels)

# The game looks for the installed levels and documents relative to its own folder: no absolute
# path is compiled in, so a moved installation finds them too.
file(RELATIVE_PATH labyrinth_levels_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${LABYRINTH_FULL_LEVELS_DIR})
file(RELATIVE_PATH labyrinth_docs_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DOCDIR})
# The level folder is the level layer's, so that the checker finds the installed levels exactly
# as the game does.
set_property(SOURCE src/level/level_folder.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             LABYRINTH_INSTALLED_LEVELS="${labyrinth_levels_from_bin}")
set_property(SOURCE src/game/command_line.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             LABYRINTH_INSTALLED_DOCS="${labyrinth_docs_from_bin}")

# --- programs and levels ------------------------------------------------------------------------
set(labyrinth_programs labyrinth labyrinth-check)
if(TARGET labyrinth-edit)
  list(APPEND labyrinth_programs labyrinth-edit)
endif()
install(TARGETS ${labyrinth_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY levels/ DESTINATION ${LABYRINTH_LEVELS_DIR})

# --- man pages: configured with the version, compressed as man-db and Debian expect ----------------
set(labyrinth_man_pages man/labyrinth.6 man/labyrinth-check.1)
if(TARGET labyrinth-edit)
  list(APPEND labyrinth_man_pages man/labyrinth-edit.1)
endif()
find_program(LABYRINTH_GZIP gzip)
set(labyrinth_man_outputs)
foreach(page ${labyrinth_man_pages})
  get_filename_component(name ${page} NAME)
  string(REGEX REPLACE ".*\\." "" section ${name})
  configure_file(${page}.in ${PROJECT_BINARY_DIR}/man/${name} @ONLY)
  if(LABYRINTH_GZIP)
    # -n: no name or time stamp in the header, so the same page gives the same bytes.
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/man/${name}.gz
                       COMMAND ${LABYRINTH_GZIP} -9nf -k ${PROJECT_BINARY_DIR}/man/${name}
                       DEPENDS ${PROJECT_BINARY_DIR}/man/${name}
                       COMMENT "Compressing the man page ${name}")
    list(APPEND labyrinth_man_outputs ${PROJECT_BINARY_DIR}/man/${name}.gz)
    install(FILES ${PROJECT_BINARY_DIR}/man/${name}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  else()
    install(FILES ${PROJECT_BINARY_DIR}/man/${name} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  endif()
endforeach()
add_custom_target(labyrinth_man ALL DEPENDS ${labyrinth_man_outputs})

# --- documents ----------------------------------------------------------------------------------
# docs/ keeps its name beside README.md, so the README's links still lead somewhere.
install(FILES README.md packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
if(LABYRINTH_GZIP)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/changelog.gz
                     COMMAND ${LABYRINTH_GZIP} -9n -c ${PROJECT_SOURCE_DIR}/packaging/changelog
                             > ${PROJECT_BINARY_DIR}/changelog.gz
                     DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
                     COMMENT "Compressing the changelog")
  add_custom_target(labyrinth_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz)
  install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
  install(FILES packaging/changelog DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

# --- packages -------------------------------------------------------------------------------------
set(LABYRINTH_MAINTAINER "labyrinth maintainers <maintainers@labyrinth.invalid>"
    CACHE STRING "The Debian package's maintainer: name <address>")

set(CPACK_PACKAGE_NAME labyrinth)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${LABYRINTH_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "maze game for the text console, with flames and secret walls")
# Debian's extended description: lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "Steer a small three-row glyph through labyrinths built of 3 x 3 character\n"
    "tiles: floor, walls, flames that cost hit points, secret walls, medkits and\n"
    "an exit. A turn passes every second even without a key, so flames keep\n"
    "burning while you think. Each finished level shows the password of the next.\n"
    "The level editor labyrinth-edit draws levels in the terminal, and the level\n"
    "checker labyrinth-check reads them exactly as the game does.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
# The Debian package only from the Debian layout; a .tar.gz from any.
if(LABYRINTH_DEBIAN_LAYOUT)
  set(CPACK_GENERATOR "DEB;TGZ")
else()
  set(CPACK_GENERATOR TGZ)
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # labyrinth_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

string(TOLOWER "${CMAKE_SYSTEM_NAME}" labyrinth_system)
set(CPACK_LABYRINTH_ARCHIVE_NAME labyrinth-${PROJECT_VERSION}-${labyrinth_system}-${CMAKE_SYSTEM_PROCESSOR})

# A Debian package from a build folder with another layout would put the game where Debian does
# not keep games: cpack refuses it (cmake/cpack_options.cmake).
set(CPACK_LABYRINTH_DEBIAN_LAYOUT ${LABYRINTH_DEBIAN_LAYOUT})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_options.cmake)
include(CPack)
