# `make package`: one Debian package with both programs and everything that
# `cmake --install` puts in place. The libraries it links are found by
# dpkg-shlibdeps; what it needs only at run time is named here.
set(WAVTWIN_PACKAGE_MAINTAINER "The Wavtwin developers <wavtwin@example.org>"
    CACHE STRING "Name and address for the package's Maintainer field")

# The documents that Debian asks of every package, in its doc folder: the
# licence as a machine-readable copyright file (its licence text is that of
# LICENSE, indented as the format asks) and the changelog, compressed as
# policy asks. The version has no Debian revision, so the package counts as
# native and its changelog is changelog.gz.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE license_lines)
list(FILTER license_lines EXCLUDE REGEX "^(MIT License|Copyright .*)$")
set(WAVTWIN_LICENSE_TEXT "")
set(at_start TRUE)
foreach(line IN LISTS license_lines)
  if(line STREQUAL "")
    if(NOT at_start)
      string(APPEND WAVTWIN_LICENSE_TEXT " .\n")
    endif()
  else()
    string(APPEND WAVTWIN_LICENSE_TEXT " ${line}\n")
    set(at_start FALSE)
  endif()
endforeach()
string(REGEX REPLACE "\n$" "" WAVTWIN_LICENSE_TEXT "${WAVTWIN_LICENSE_TEXT}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in
               ${PROJECT_BINARY_DIR}/debian/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog ${PROJECT_BINARY_DIR}/debian/changelog
               COPYONLY)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog.gz
  COMMAND gzip -9n --keep --force changelog
  DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/debian
  COMMENT "Compressing the Debian changelog"
  VERBATIM)
add_custom_target(debian_documents ALL DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/debian/copyright ${PROJECT_BINARY_DIR}/debian/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wavtwin)
set(CPACK_PACKAGE_VERSION ${WAVTWIN_PRODUCT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Wavtwin developers")
set(CPACK_PACKAGE_CONTACT "${WAVTWIN_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${WAVTWIN_PACKAGE_MAINTAINER}")
# The synopsis, then the extended description (CPack puts them together as
# the Description field): what the tool is for.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tell whether two WAV files carry the same samples")
set(CPACK_PACKAGE_DESCRIPTION
    "Wavtwin is for checking that audio survived a recording chain, an archive
transfer or a format conversion unchanged. It compares the sample data of
two WAV files frame by frame and, at every difference, searches ahead for
where the two streams agree again, then reports what lay between: samples
that one file dropped, a corrupted stretch, or both. Each run ends with a
summary of the samples compared, the places of difference and the samples
dropped. It only reads: it writes no file and keeps no settings.

The package holds a window with a Japanese interface (wavtwin) and a
command-line tool for scripts (wavtwin-cli), whose exit status is that of
cmp and which can also write a JSON document or an HTML report with
pictures of the waveforms around each difference.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The X11 and Wayland platform plugins, and the faces that stand in for the
# window's Japanese ones.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-ipafont-gothic")
include(CPack)
