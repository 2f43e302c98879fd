# The Debian package: `cpack -G DEB` in the build folder makes tavrin_<version>_<arch>.deb from
# the install rules. Its library dependencies come from dpkg-shlibdeps; it has no maintainer
# scripts (the menu, MIME and icon caches follow through the distribution's triggers).
set(CPACK_PACKAGE_NAME tavrin)
set(CPACK_PACKAGE_VENDOR "The Tavrin developers")
set(CPACK_PACKAGE_CONTACT "The Tavrin developers <tavrin@example.jp>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "lay out Japanese business cards and print them")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://tavrin.example.jp/")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The cards' text is laid out in the IPA fonts, the stand-ins of the Windows fonts cards name.
# Ghostscript's library, libcups, libzip, libzint, libqrencode, libUEMF, GnuTLS (qpdf's
# ciphers) and libjpeg (qpdf's JPEG pipelines) are opened when first used rather than linked,
# so dpkg-shlibdeps does not see them: they are named here, with the versions it gave for the
# functions the programs call. Qt SVG it finds in the window and the SVG plugin.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-mincho, fonts-ipafont-gothic, \
libgs10 (>= 9.53.0~dfsg), libcups2 (>= 1.7.0), libzip4 (>= 1.0), libzint2.11 (>= 2.4.3), \
libqrencode4 (>= 3.2.0), libuemf0 (>= 0.2.8+ds), libgnutls30 (>= 3.7.0), \
libjpeg62-turbo (>= 1.3.1)")
# The help command and the newest-version page open through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The synopsis is CPACK_PACKAGE_DESCRIPTION_SUMMARY; CPack indents these lines and marks the
# empty one.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tavrin lays out a Japanese business card as a list of items: lines of text,
each with its own font, size, style, colour and character spacing, pictures
at a place, and a picture that fills the card, shown at its real size.

It prints the card 8 or 10 times on an A4 sheet of pre-cut card paper or of
plain paper with cut marks, frames or a cutting template, corrects where the
printer prints with a calibration sheet, and saves cards as card data files.
The tavrin-print command prints and exports cards without a window.")

# The copyright file and the package's changelog, as the distribution wants them.
string(TIMESTAMP TAVRIN_RELEASE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.Debian.in
               ${CMAKE_BINARY_DIR}/packaging/changelog.Debian @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
  COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/packaging/changelog.Debian
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.Debian
  COMMENT "The package's changelog")
add_custom_target(tavrin_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

include(CPack)
