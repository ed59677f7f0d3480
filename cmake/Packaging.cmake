# Installation in the places a distribution puts a game; debian/rules builds the Debian package
# with these rules (`make package`).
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

# The manual pages, made by help2man from each program's own --help and --version, so that they
# list what the programs take. The build reads its resources from the source tree; the pages name
# the folder the installed game reads them from. Compressed as Debian ships them (-n: no time
# stamp inside; help2man dates the page by SOURCE_DATE_EPOCH when it is set).
set(compressed "")
find_program(HELP2MAN help2man)
if(HELP2MAN)
  set(installed_assets ${CMAKE_INSTALL_PREFIX}/${BARNFLING_INSTALL_RESOURCEDIR})
  foreach(page barnfling barnfling-save barnfling-levels)
    set(out ${CMAKE_BINARY_DIR}/packaging/${page}.6.gz)
    set(include ${CMAKE_SOURCE_DIR}/packaging/man/${page}.h2m)
    add_custom_command(OUTPUT ${out}
      COMMAND ${HELP2MAN} --no-info --section 6 --manual Games --include ${include}
              --output ${CMAKE_BINARY_DIR}/packaging/${page}.6
              "${CMAKE_SOURCE_DIR}/packaging/man/help-of.sh $<TARGET_FILE:${page}> ${ENGINE_ASSETS_DIR} ${installed_assets}"
      COMMAND gzip -9 -n -f ${CMAKE_BINARY_DIR}/packaging/${page}.6
      DEPENDS ${page} ${include} ${CMAKE_SOURCE_DIR}/packaging/man/help-of.sh VERBATIM)
    list(APPEND compressed ${out})
    install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  endforeach()
else()
  message(STATUS "help2man not found: no manual pages (scripts/setup.sh --package installs it)")
endif()
set(out ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${out}
  COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/debian/changelog > ${out}
  DEPENDS ${CMAKE_SOURCE_DIR}/debian/changelog VERBATIM)
list(APPEND compressed ${out})
install(FILES ${out} DESTINATION ${CMAKE_INSTALL_DOCDIR})
add_custom_target(barnfling_packaging_docs ALL DEPENDS ${compressed})
