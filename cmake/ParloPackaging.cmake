# SPDX-License-Identifier: GPL-3.0-or-later
# Installation into the standard folders and the Debian package.
#
# Binaries go to bin, the speech module to lib/parlo (under the
# architecture's folder where the system has one), the language files and
# Settings.ini to share/parlo (the program looks there when its own folder
# holds no *.lng), the desktop entry, icon, AppStream metainfo and the
# project file type to their freedesktop places.

set(PARLO_APP_ID org.parlo.Parlo)
foreach(program parlo parlo-cli parlo-vradio)
    if(TARGET ${program})
        # Our libraries are static and the rest live in the system folders,
        # so installed programs need no run path.
        set_target_properties(${program} PROPERTIES INSTALL_RPATH "")
        install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
endforeach()
# The speech module, which the programs load from <libdir>/parlo when `say`
# or Generate Prompts from Text first speaks (src/CMakeLists.txt).
if(TARGET parlo_speech)
    install(TARGETS parlo_speech LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/parlo)
endif()
# Who answers for the package: the Maintainer of the .deb, the contact in the
# copyright file and the signature of the changelog. The default is a
# placeholder in a domain reserved for examples; a distributor sets a real one.
set(PARLO_MAINTAINER "Parlo developers <maintainers@parlo.example>"
    CACHE STRING "Name and mail address of the package's maintainer")

# The licence (the Debian copyright file) and the changelog, which Debian
# wants compressed, in the package's documentation folder.
set(PARLO_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright.in ${PARLO_PACKAGING_DIR}/copyright @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${PARLO_PACKAGING_DIR}/changelog @ONLY)
add_custom_command(OUTPUT ${PARLO_PACKAGING_DIR}/changelog.gz
    COMMAND gzip -9nkf changelog
    WORKING_DIRECTORY ${PARLO_PACKAGING_DIR}
    DEPENDS ${PARLO_PACKAGING_DIR}/changelog)
add_custom_target(parlo_changelog ALL DEPENDS ${PARLO_PACKAGING_DIR}/changelog.gz)
install(FILES ${PARLO_PACKAGING_DIR}/copyright ${PARLO_PACKAGING_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(TARGET parlo)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/${PARLO_APP_ID}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/${PARLO_APP_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/parlo.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    # The project file type (.ipc), which the desktop entry opens.
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/${PARLO_APP_ID}.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
endif()

# cpack -G DEB. The data folder is compiled into the programs, so the package
# is built from a tree configured with the prefix it installs to (/usr, see
# the "package" preset and scripts/package.sh).
set(CPACK_PACKAGE_NAME parlo)
set(CPACK_PACKAGE_VENDOR "Parlo developers")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_CONTACT "${PARLO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION
    "Parlo puts together the voice prompts of a two-way radio, packs them into\n"
    "the radio's voice package, writes it into the radio's flash over USB and\n"
    "reads it back. It comes as a window (parlo), a command line (parlo-cli)\n"
    "and a virtual radio (parlo-vradio).")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The libraries come from shlibdeps, but for those loaded at run time, which
# shlibdeps cannot see: libsndfile and libsoxr (loaded when a file is first
# decoded) and Qt's platform plugins.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsndfile1, libsoxr0")
if(TARGET parlo)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}, qt6-qpa-plugins")
    # The CJK font for the Chinese interface; Qt's own translations for its
    # dialogs and standard buttons in that language.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, qt6-translations-l10n")
endif()
include(CPack)
