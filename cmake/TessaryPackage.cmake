# Install rules for what the host does not install itself, and the Debian package (cpack -G DEB).
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${TESSARY_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tessary")
set(CPACK_PACKAGE_CONTACT "Tessary developers <developers@tessary.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tessary's live-activity extension and the tools that draw it")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "The live-activity extension of the note-taking app Tessary (a recording and a clock activity on "
       "a phone's lock screen and Dynamic Island), with a stand-in for the phone's platform: the "
       "extension process's request loop and the check, render, intent and demo commands.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# Libraries the executable and modules link are found by dpkg-shlibdeps; what they open by name at run
# time is listed here: the renderer's system font, and the Noto faces it falls back to for other
# scripts and emoji (render/text/font_fallback.h), which it draws without when they are missing.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(TESSARY_RUNTIME_PACKAGES fonts-inter)
set(TESSARY_RECOMMENDED_PACKAGES fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji)
list(JOIN TESSARY_RUNTIME_PACKAGES ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
list(JOIN TESSARY_RECOMMENDED_PACKAGES ", " CPACK_DEBIAN_PACKAGE_RECOMMENDS)
include(CPack)
