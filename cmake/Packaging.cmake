# SPDX-License-Identifier: GPL-3.0-or-later
# Installation layout and the Debian package.
#
# The programs and the English help install themselves (app/, cli/, windows/); this
# file adds what only a desktop installation needs and describes the .deb that `cpack`
# builds from the install rules.
include(GNUInstallDirs)

if(VARNET_WITH_QT)
  # Where freedesktop menus look for an application's entry and icon; the entry names
  # the icon "varnet-analyser" and the icon theme finds either size.
  set(varnet_icon_dir ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  install(FILES ${PROJECT_SOURCE_DIR}/data/varnet-analyser.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/data/icons/varnet-analyser.svg
          DESTINATION ${varnet_icon_dir}/scalable/apps)
  install(FILES ${PROJECT_SOURCE_DIR}/data/icons/varnet-analyser.png
          DESTINATION ${varnet_icon_dir}/256x256/apps)
  # The servo setup's file type, so that a file manager opens setups with the analyser;
  # the shared-mime-info package's trigger adds it to the system's database.
  install(FILES ${PROJECT_SOURCE_DIR}/data/varnet-analyser.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnet-analyser)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Varnet developers")
set(CPACK_PACKAGE_CONTACT "${VARNET_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "RC transmitter signal analyser and servo linkage simulator")
set(CPACK_PACKAGE_DESCRIPTION "Reads the channels of an RC transmitter from a serial cable, shows all 12 of
them and drives a simulated servo linkage (servo arm, push rod, control horn and
control surface) with one of them, drawn to scale with its surface angle, throw,
torque and trailing-edge force. The varnet command solves the linkage, monitors
the cable and simulates a transmitter from a terminal.")
# name_version_arch.deb, the name apt and people expect.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
# dpkg-shlibdeps reads the programs' libraries and writes Depends, so that the Qt 6
# packages come along with the versions this build needs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The build carries debug information; the package does not need it.
set(CPACK_STRIP_FILES ON)

include(CPack)
