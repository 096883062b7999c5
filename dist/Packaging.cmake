# SPDX-License-Identifier: GPL-2.0-or-later
# The Debian package (cpack -G DEB in the build folder): everything that
# "cmake --install" puts in place, under /usr, with its dependencies found
# by dpkg-shlibdeps from the programs themselves.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qirprog)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor of program sets for the QIR step sequencer")
# The long description: CPack indents it, and writes "." for the empty line;
# no line may begin with a dot.
set(CPACK_PACKAGE_DESCRIPTION
    "QIR!Prog edits program sets of the QIR device, a four-channel step
sequencer whose firmware runs on AVR and ESP8266 boards, saves them as .qir
files, generates the C header with PROGMEM arrays that the firmware
includes, and draws the step diagram as an EMF picture. Its interface is
in Russian.

The package also holds qirtool, the same jobs on the command line
(new, gen, check, dump, draw, import), for firmware builds and scripts.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QIR_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the programs open at run time without linking it, so dpkg-shlibdeps
# cannot see it: Qt's Russian catalogue (the standard dialogs' buttons and
# labels); the faces the windows and the diagram name, Arial and Courier
# New, which fontconfig maps to their metric twins Liberation Sans and
# Liberation Mono; and DejaVu Sans, the "Sans Serif" of Qt's message boxes
# (with Liberation alone, fontconfig gives them Liberation Mono); and
# libXcursor, which Qt's X platform loads for the desktop's cursor theme;
# and the hicolor icon theme, where the package's own icons go and whose
# index Qt reads when a message box looks for its standard icon; and Qt's
# SVG image plugin, which that look-up loads for the theme's icons.
# The platform plugins (xcb for the editor, offscreen for qirtool-draw) come
# with libqt6gui6, which the programs link.
# scripts/check_runtime_deps.sh checks the list on the installed package.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-liberation, fonts-dejavu-core, libxcursor1, hicolor-icon-theme, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
