# `make package`: one Debian package with both programs and everything that
# `cmake --install` puts in place. The libraries it links are found by
# dpkg-shlibdeps; what it needs only at run time is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wavtwin)
set(CPACK_PACKAGE_VERSION ${WAVTWIN_PRODUCT_VERSION})
set(CPACK_PACKAGE_VENDOR "Wavtwin developers")
set(CPACK_PACKAGE_CONTACT "Wavtwin developers <dev@wavtwin.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "compare two WAV files and explain every difference")
set(CPACK_PACKAGE_DESCRIPTION
    "Wavtwin compares the sample data of two WAV files frame by frame and, at
every difference, searches ahead for where the streams agree again, then
logs what lay between: dropped samples, a corrupted stretch, or both.
It has a window with a Japanese interface (wavtwin) and a command-line
tool (wavtwin-cli).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The X11 and Wayland platform plugins, and the faces that stand in for the
# window's Japanese ones.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-ipafont-gothic")
include(CPack)
