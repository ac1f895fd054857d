# Installing both programs as a desktop program (cmake --install) and the Debian package of them
# (cpack -G DEB, from the build folder): the programs, the menu entry, the icon, the AppStream
# metadata, the Portuguese man pages, the copyright and the changelog.
include(GNUInstallDirs)

set(RUZ_APP_ID br.ruziredazo.ruziredazo)
set(RUZ_PACOTE_FONTES ${PROJECT_SOURCE_DIR}/packaging)
set(RUZ_PACOTE_GERADOS ${PROJECT_BINARY_DIR}/pacote-gerados)

install(TARGETS ruziredazo ruziredazo-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Relocations resolved at start, read-only afterwards.
target_link_options(ruziredazo PRIVATE -Wl,-z,relro,-z,now)
target_link_options(ruziredazo-cli PRIVATE -Wl,-z,relro,-z,now)
install(FILES ${RUZ_PACOTE_FONTES}/${RUZ_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${RUZ_PACOTE_FONTES}/${RUZ_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${RUZ_PACOTE_FONTES}/${RUZ_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${RUZ_PACOTE_FONTES}/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Man pages and the changelog go compressed, without a time stamp, so the package is the same
# from one build to the next.
set(RUZ_COMPRIMIDOS "")
foreach(arquivo ruziredazo.1 ruziredazo-cli.1 changelog)
  set(saida ${RUZ_PACOTE_GERADOS}/${arquivo}.gz)
  add_custom_command(
    OUTPUT ${saida}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${RUZ_PACOTE_GERADOS}
    COMMAND gzip -9 -n -c ${RUZ_PACOTE_FONTES}/${arquivo} > ${saida}
    DEPENDS ${RUZ_PACOTE_FONTES}/${arquivo}
    VERBATIM)
  list(APPEND RUZ_COMPRIMIDOS ${saida})
endforeach()
add_custom_target(ruz_pacote_documentos ALL DEPENDS ${RUZ_COMPRIMIDOS})
install(FILES ${RUZ_PACOTE_GERADOS}/ruziredazo.1.gz ${RUZ_PACOTE_GERADOS}/ruziredazo-cli.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${RUZ_PACOTE_GERADOS}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ruziredazo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Equipe do Ruziredazo de XML")
set(CPACK_PACKAGE_CONTACT "Equipe do Ruziredazo de XML <suporte@ruziredazo.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "confere os XML fiscais da loja com as vendas do banco de dados do caixa")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The summary above is the first line; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "O Ruziredazo de XML lê os XML fiscais de uma pasta (cupons CF-e SAT,
modelo 59, ou NFC-e, modelo 65, com seus cancelamentos e inutilizações),
procura cada documento no banco de dados Firebird das vendas e as vendas
do período que não têm XML, e mostra tudo numa grade que pode ser
exportada para CSV, marcada por uma lista de notas e salva num backup.
O programa só lê: nunca grava no banco nem nos XML.
.
Traz a janela (ruziredazo) e a linha de comando (ruziredazo-cli).")
# The libraries the programs link come from dpkg-shlibdeps; what they load at run time does
# not: Qt's platform plugins (the window), and Firebird's embedded engine, which opens a
# database given as a local path.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, firebird3.0-server-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-wine")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
