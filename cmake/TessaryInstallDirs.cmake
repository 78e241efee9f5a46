# Where `cmake --install` puts things, in Debian's layout (GNUInstallDirs): the executable in bin/, the
# renderer modules in a private folder of the library folder (lib/<multiarch>/tessary-live-activity/
# when the prefix is /usr), the documentation, schemas and examples in share/doc/tessary-live-activity/.
set(TESSARY_PACKAGE_NAME tessary-live-activity)
set(CMAKE_INSTALL_DOCDIR share/doc/${TESSARY_PACKAGE_NAME} CACHE PATH "Documentation root (DOCDIR)")
include(GNUInstallDirs)
set(TESSARY_INSTALL_MODULEDIR ${CMAKE_INSTALL_LIBDIR}/${TESSARY_PACKAGE_NAME})

# The executable finds its modules and examples relative to its own folder, so that an installation
# works wherever its root is (a package unpacked into a scratch folder as well as /usr).
file(RELATIVE_PATH TESSARY_MODULE_DIR_FROM_BINDIR ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${TESSARY_INSTALL_MODULEDIR})
file(RELATIVE_PATH TESSARY_EXAMPLES_DIR_FROM_BINDIR ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DOCDIR}/examples)
