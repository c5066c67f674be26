# `cpack -G DEB` (./mirel.sh package) makes mirel_<version>_<arch>.deb from the install
# rules: the program, its desktop entry, metainfo, icons, screenshots and copyright.
# Its dependencies are computed from the shared libraries the program links
# (dpkg-shlibdeps), so they follow whatever this machine's libraries are.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mirel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "www.mirel-touch.org")
set(CPACK_PACKAGE_CONTACT "Mirel <support@mirel-touch.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "touch screen tester showing every contact's ID, position and trail")
set(CPACK_PACKAGE_HOMEPAGE_URL "http://www.mirel-touch.org/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The installed program carries no debugging information; the build tree keeps it.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Every text the program shows is Chinese, so it needs a font with Chinese glyphs; the
# lookup asks fontconfig for any such font, so either of Debian's common ones will do.
# The computed library dependencies are added after these.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei | fonts-noto-cjk")
# xdg-open opens the maker's web site from the About box.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
# The summary above is the description's first line; CPack indents this text under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Mirel opens one window and asks you to touch the screen. Every finger leaves
a coloured trail, and the window lists each contact's ID and screen position
for the latest touch report, so that people who build, install or repair
touch panels see at a glance whether every contact is reported, where, and
with which ID. It reads multi-touch input through XInput 2.2 on X11, and on
Wayland desktops through XWayland.")

include(CPack)
