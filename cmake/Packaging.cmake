# Installation in the standard places and a Debian package of it (`make package`).
#
#   bin/                                   the game and its tools
#   share/barnfling/                       the packaged resources (the game finds them from bin/)
#   share/applications/barnfling.desktop   the menu entry
#   share/icons/hicolor/256x256/apps/      the icon
#   share/metainfo/                        the AppStream description
include(GNUInstallDirs)

install(TARGETS barnfling barnfling-save barnfling-levels RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${ENGINE_ASSETS_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/barnfling)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/barnfling.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/barnfling.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/io.github.barnfling.Barnfling.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME barnfling)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Barnfling")
set(CPACK_PACKAGE_CONTACT "Barnfling developers <barnfling@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Casual merge game: kick animals into the field, merge two of a kind")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://localhost/barnfling")
# The shared libraries' packages come from dpkg-shlibdeps; the font is read at run time and the
# GL driver is loaded through libGL, so those two are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1-mesa-dri")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
