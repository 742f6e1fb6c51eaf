# The Debian package, made by CPack from the release build:
#   cmake --build --preset release --target package
# It holds what cmake --install puts under /usr, plus what Debian asks of
# every package: the copyright file and a changelog.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sumvane)
set(CPACK_PACKAGE_VENDOR Vornhal)
set(CPACK_PACKAGE_CONTACT "Vornhal <vornhal@sumvane.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "compute, show and compare the MD5 digests of files")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Sumvane digests the files dropped onto its icon or sent to it from a file
manager, lists their MD5 digests sorted in one message box and marks each
as equal or not to the one before it; when all agree, it puts the digest on
the clipboard. It has no window of its own, no settings and no stored
state. Without a display it writes the same text to the terminal.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Installed under /usr, and told so while installing, so that the desktop
# entry and the menus name /usr/bin/sumvane.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The dependencies come from the binaries: the C and C++ libraries from the
# program, GTK from its module alone.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# GNOME Files runs its menu entry only through nautilus-python, and the
# entry's box for a start that fails through GTK 4's bindings; Caja its
# menu only through caja-actions.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3-nautilus, gir1.2-gtk-4.0, caja-actions")
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/DropLdconfig.cmake)

set(SUMVANE_DOC ${PROJECT_BINARY_DIR}/share/doc/sumvane)
configure_file(packaging/changelog.in ${SUMVANE_DOC}/changelog @ONLY)
add_custom_command(OUTPUT ${SUMVANE_DOC}/changelog.gz
  COMMAND gzip -9nkf ${SUMVANE_DOC}/changelog
  DEPENDS ${SUMVANE_DOC}/changelog
  VERBATIM)
add_custom_target(sumvane_changelog ALL DEPENDS ${SUMVANE_DOC}/changelog.gz)
install(FILES packaging/copyright ${SUMVANE_DOC}/changelog.gz DESTINATION share/doc/sumvane)

include(CPack)
