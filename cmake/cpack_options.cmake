# Read by cpack once per package format (CPACK_GENERATOR is then that format).

if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_LABYRINTH_DEBIAN_LAYOUT)
  message(FATAL_ERROR
    "The Debian package puts the game in /usr/games: make it in a build folder configured with "
    "-DCMAKE_INSTALL_PREFIX=/usr (see docs/packaging.md)")
endif()

# The .tar.gz holds the same tree as the package without the prefix: unpacked anywhere, the game
# in it plays the levels beside it.
if(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_PACKAGE_FILE_NAME ${CPACK_LABYRINTH_ARCHIVE_NAME})
endif()
