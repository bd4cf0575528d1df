# The installed layout: bin/parlivo, its module in lib/<multiarch>/parlivo/, its read-only files in share/parlivo/, and the desktop entry, icons and metainfo where desktops look for them. The
# program finds everything relative to itself, so the tree works wherever it is unpacked. CPack
# turns the tree (the install component "desktop") into the Debian package (scripts/package).
set(PARLIVO_DESKTOP_ID net.parlivo.Parlivo)
set(PARLIVO_DESKTOP_DIR ${CMAKE_CURRENT_SOURCE_DIR}/resources/desktop)

install(TARGETS parlivo RUNTIME DESTINATION bin ${PARLIVO_DESKTOP_INSTALL})
install(TARGETS parlivo_program LIBRARY DESTINATION ${PARLIVO_MODULE_DIR} ${PARLIVO_DESKTOP_INSTALL})
install(FILES ${PARLIVO_LANGUAGE_FILES} DESTINATION share/parlivo/Languages ${PARLIVO_DESKTOP_INSTALL})
install(FILES ${PARLIVO_BUNDLE} DESTINATION share/parlivo ${PARLIVO_DESKTOP_INSTALL})

install(FILES ${PARLIVO_DESKTOP_DIR}/${PARLIVO_DESKTOP_ID}.desktop DESTINATION share/applications ${PARLIVO_DESKTOP_INSTALL})
configure_file(${PARLIVO_DESKTOP_DIR}/${PARLIVO_DESKTOP_ID}.metainfo.xml.in
               ${CMAKE_CURRENT_BINARY_DIR}/${PARLIVO_DESKTOP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${PARLIVO_DESKTOP_ID}.metainfo.xml DESTINATION share/metainfo ${PARLIVO_DESKTOP_INSTALL})
install(FILES resources/icons/${PARLIVO_DESKTOP_ID}.svg DESTINATION share/icons/hicolor/scalable/apps ${PARLIVO_DESKTOP_INSTALL})
install(DIRECTORY resources/icons/hicolor DESTINATION share/icons ${PARLIVO_DESKTOP_INSTALL})
configure_file(${PARLIVO_DESKTOP_DIR}/copyright.in ${CMAKE_CURRENT_BINARY_DIR}/copyright @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright DESTINATION share/doc/parlivo ${PARLIVO_DESKTOP_INSTALL})

# The manual page and the changelog, compressed as Debian wants them (gzip -9, no name or time
# stamp in the header, so the package's bytes do not change from build to build). The package
# version has no Debian revision (the packaging is part of this tree: a native package), so the
# changelog is changelog.gz; its newest entry must name the version (the package test checks).
configure_file(resources/man/parlivo.1.in ${CMAKE_CURRENT_BINARY_DIR}/man/parlivo.1 @ONLY)
configure_file(${PARLIVO_DESKTOP_DIR}/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
set(PARLIVO_PACKAGE_DOCS)
foreach(doc man/parlivo.1 changelog)
  set(in ${CMAKE_CURRENT_BINARY_DIR}/${doc})
  add_custom_command(OUTPUT ${in}.gz COMMAND sh -c "gzip -9n < \"$1\" > \"$2\"" sh ${in} ${in}.gz
                     DEPENDS ${in} VERBATIM)
  list(APPEND PARLIVO_PACKAGE_DOCS ${in}.gz)
endforeach()
add_custom_target(parlivo_package_docs ALL DEPENDS ${PARLIVO_PACKAGE_DOCS})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/man/parlivo.1.gz DESTINATION share/man/man1 ${PARLIVO_DESKTOP_INSTALL})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION share/doc/parlivo ${PARLIVO_DESKTOP_INSTALL})

set(CPACK_GENERATOR DEB)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};desktop;/")
set(CPACK_PACKAGE_NAME parlivo)
set(CPACK_PACKAGE_VENDOR "Parlivo Software")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "English-Spanish translator for the desktop")
# Lines under 80 columns, as the Debian control file wants them.
set(CPACK_PACKAGE_DESCRIPTION
    "Parlivo translates English text into Spanish and Spanish text into English,\n"
    "through a web translation service or offline with Apertium. It offers copy\n"
    "and paste per pane, automatic copy and paste, opening text files, saving as\n"
    "HTML, printing, an HTTP proxy, and an interface in English, Spanish,\n"
    "Simplified Chinese or Traditional Chinese.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Parlivo Software <${PARLIVO_SUPPORT_MAIL}>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PARLIVO_HOME_PAGE})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Depends: the libraries the binary links, found by dpkg-shlibdeps; Qt's SVG plug-ins, which no
# linked library names but which draw the desktop's icon themes (mostly SVG) in Qt's file and
# message dialogs; Qt SQL's SQLite driver (a plug-in), which keeps the history; and libcurl,
# which the program loads when it first translates (curl_multi_poll and curl_multi_wakeup need 7.68).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, libqt6sql6-sqlite, libcurl4 (>= 7.68.0)")
# The offline translation engine, the Tahoma the windows are laid out for, Qt's own texts
# (message box buttons, file and print dialogs) in the interface language, and reading aloud: Qt's
# speech-dispatcher plug-in, the service and espeak-ng's English and Spanish voices (without them
# the speaker buttons say what to install), and the spelling word lists that tell English from
# Spanish text (without them only letters and function words count). QtDBus and xcb come through
# dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "apertium, apertium-eng-spa, fonts-wine, qt6-translations-l10n, \
qt6-speech-speechd-plugin, speech-dispatcher, speech-dispatcher-espeak-ng, espeak-ng, hunspell-en-us, hunspell-es")
include(CPack)
