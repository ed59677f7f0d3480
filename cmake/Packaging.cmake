# Installation in the places a distribution puts a game, and a Debian package of it (`make package`).
#
#   games/                                  the game and its tools
#   share/games/barnfling/                  the packaged resources (the game finds them from games/)
#   share/applications/, share/metainfo/    the menu entry and the AppStream description
#   share/icons/hicolor/NxN/apps/           the icon, 48 to 512 pixels
#   share/man/man6/                         the manual pages
#   share/doc/barnfling/                    the copyright and the changelog
#
# The resources sit apart from the player's data ($XDG_DATA_HOME/barnfling), also when PREFIX is
# $HOME/.local.
include(GNUInstallDirs)

set(BARNFLING_INSTALL_GAMESDIR games)
set(BARNFLING_INSTALL_RESOURCEDIR ${CMAKE_INSTALL_DATADIR}/games/barnfling)
set(BARNFLING_APP_ID io.github.barnfling.Barnfling)

install(TARGETS barnfling barnfling-save barnfling-levels RUNTIME DESTINATION ${BARNFLING_INSTALL_GAMESDIR})
install(DIRECTORY ${ENGINE_ASSETS_DIR}/ DESTINATION ${BARNFLING_INSTALL_RESOURCEDIR})
foreach(size 48 64 128 256 512)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/${size}x${size}/${BARNFLING_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${BARNFLING_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The menu entry names the installed game by its full path: games/ is not on every PATH (it is
# not in $HOME/.local). Written at install time, when the prefix is known.
install(CODE "
  set(BARNFLING_EXEC \"\${CMAKE_INSTALL_PREFIX}/${BARNFLING_INSTALL_GAMESDIR}/barnfling\")
  configure_file(\"${CMAKE_SOURCE_DIR}/packaging/${BARNFLING_APP_ID}.desktop.in\"
                 \"${CMAKE_BINARY_DIR}/packaging/${BARNFLING_APP_ID}.desktop\" @ONLY)
  file(INSTALL \"${CMAKE_BINARY_DIR}/packaging/${BARNFLING_APP_ID}.desktop\"
       DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
")

# The manual pages and the changelog, compressed as Debian ships them (-n: no time stamp inside).
set(compressed "")
foreach(page barnfling barnfling-save barnfling-levels)
  set(out ${CMAKE_BINARY_DIR}/packaging/${page}.6.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/packaging/man/${page}.6 > ${out}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/man/${page}.6 VERBATIM)
  list(APPEND compressed ${out})
  install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endforeach()
set(out ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${out}
  COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/packaging/changelog > ${out}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog VERBATIM)
list(APPEND compressed ${out})
install(FILES ${out} DESTINATION ${CMAKE_INSTALL_DOCDIR})
add_custom_target(barnfling_packaging_docs ALL DEPENDS ${compressed})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME barnfling)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Barnfling developers")
set(CPACK_PACKAGE_CONTACT "Barnfling developers <barnfling@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual merge game: kick animals into the field, merge them")
# The synopsis is the summary above; this is the long description under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Swipe to aim the launcher and let go to kick the waiting animal into the
playfield. Two animals of a kind that touch become one of the next kind: egg,
hatchling, chicken, goose, goat, pig, sheep and cow. Breed what the level asks
for before the timer runs out; the stars won in levels build up a farm between
levels. Plays with a mouse, a touch screen or the keyboard.
.
The package also holds barnfling-save, which reads and writes the encrypted
save file, and barnfling-levels, which checks and play-tests level
configurations.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/barnfling/barnfling")
set(CPACK_STRIP_FILES ON)
# The shared libraries' packages come from dpkg-shlibdeps. What is opened at run time is named
# here: the font; libGL with the Mesa driver (SDL loads them for the window's GL context); libEGL
# (SDL's offscreen driver, which the level tool's previews use without a display).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1, libgl1-mesa-dri, libegl1")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
