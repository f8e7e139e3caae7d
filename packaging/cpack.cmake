# The Debian package: `cpack -G DEB` in a build folder after building it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantrel)
set(CPACK_PACKAGE_VENDOR Vantrel)
set(CPACK_PACKAGE_CONTACT "Vantrel developers <dev@vantrel.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configure analog (Hall-effect) gaming keyboards")
set(CPACK_PACKAGE_DESCRIPTION
  "Vantrel configures gaming keyboards with analog switches: key maps, per-key travel, advanced keys, macros, lighting, profiles, the screen, voice clips and firmware. The package holds the desktop program vantrel, the command line vantrelctl and the virtual keyboard vantrel-sim, and a udev rule that lets the user at the seat open the keyboards.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The libraries the programs link come from dpkg-shlibdeps (Debian ships Qt's X11 and offscreen
# window plugins and its SVG plugins with those libraries); Wayland's plugin is recommended.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${CMAKE_CURRENT_LIST_DIR}/debian/postinst ${CMAKE_CURRENT_LIST_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
