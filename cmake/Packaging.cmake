# Two Debian packages, one per program, on Debian's own Qt: dpkg-shlibdeps finds the
# libraries, the fonts and Qt's German catalogue are named here because nothing links them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plimsoria)
set(CPACK_PACKAGE_VENDOR Plimsoria)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Plimsoria maintainers <maintainers@plimsoria.invalid>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL tillpoint itemdesk)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-dejavu-core, qt6-translations-l10n")
# No Recommends: qt6-wayland would pull in Qt's QML (18 MB), and through XWayland, which
# every Wayland desktop of Debian brings, the windows keep their designed places.
# Non-native: the packaging's own revision, so its changelog is changelog.Debian.gz.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)

# Where both programs keep the data file, for the end of both descriptions.
set(plimsoria_data_file_place
  "Die Datendatei ist ~/.local/share/plimsoria/drive_c/plimsoria/Datensatz.txt;\n\
ihren Ordner legt der erste Start an. Mit PLIMSORIA_DRIVE_C=ORDNER ist sie\n\
ORDNER/plimsoria/Datensatz.txt, und der Ordner ORDNER/plimsoria muss bestehen.")

set(CPACK_DEBIAN_TILLPOINT_PACKAGE_NAME tillpoint)
set(CPACK_COMPONENT_TILLPOINT_DESCRIPTION
  "Kassenscanner: eine Kasse, die das Erdöl im Einkauf zählt\n\
Ein Strichcode-Scanner tippt die Artikel ein; jede Zeile zeigt das\n\
Erdöläquivalent in Litern und die Kilometer eines Autos mit 5 l auf\n\
100 km. „Total“ druckt einen Beleg.\n\
${plimsoria_data_file_place}")
# Receipts go to CUPS queues through Qt's print support (found by dpkg-shlibdeps); a local
# print server is the user's choice, the printer "PDF-Datei" needs none.
set(CPACK_DEBIAN_TILLPOINT_PACKAGE_SUGGESTS "cups")

set(CPACK_DEBIAN_ITEMDESK_PACKAGE_NAME itemdesk)
set(CPACK_COMPONENT_ITEMDESK_DESCRIPTION
  "Dateneingabe zu Plimsoria: die Artikel des Kassenscanners erfassen\n\
Eine Tabelle zum Erfassen und Ändern der Artikel; „Eingaben abschliessen“\n\
schreibt alle Zeilen in die Datendatei, die der Kassenscanner liest.\n\
${plimsoria_data_file_place}")

# Each package's documents as Debian keeps them: its manual page, the copyright, the
# changelog and the lintian tags it answers for. The manual page and the changelog are
# compressed with gzip -9n: no name, no time stamp, the same bytes every build.
set(docs ${CMAKE_BINARY_DIR}/docs)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog ${docs}/changelog.Debian COPYONLY)
set(compressed ${docs}/changelog.Debian.gz)
foreach(package tillpoint itemdesk)
  configure_file(${PROJECT_SOURCE_DIR}/man/${package}.1.in ${docs}/${package}.1 @ONLY)
  list(APPEND compressed ${docs}/${package}.1.gz)
  install(FILES ${docs}/${package}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${package})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${docs}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${package})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides RENAME ${package}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides COMPONENT ${package})
endforeach()
foreach(file IN LISTS compressed)
  string(REGEX REPLACE "\\.gz$" "" plain ${file})
  add_custom_command(OUTPUT ${file} COMMAND gzip -9nkf ${plain} DEPENDS ${plain} VERBATIM)
endforeach()
add_custom_target(package_documents ALL DEPENDS ${compressed})

set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackagingTools.cmake)
include(CPack)
