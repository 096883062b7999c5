# SPDX-License-Identifier: GPL-2.0-or-later
# The browser build: Qt for WebAssembly (static, one thread) with emscripten.
# scripts/web.sh configures it; the editor becomes a page (src/app) and the
# core's tests one program for Node.js (tests/core).

# The core reports errors by C++ exceptions, and the editor catches them
# where a command ends: catching stays on (Qt's platform target turns it off
# for programs that never catch).
get_target_property(qir_qt_link_options Qt6::Platform INTERFACE_LINK_OPTIONS)
list(REMOVE_ITEM qir_qt_link_options "SHELL:-s DISABLE_EXCEPTION_CATCHING=1")
set_target_properties(Qt6::Platform PROPERTIES INTERFACE_LINK_OPTIONS "${qir_qt_link_options}")
add_compile_options(-fexceptions)
add_link_options(-fexceptions "SHELL:-s DISABLE_EXCEPTION_CATCHING=0")

# What Qt's own program set-up gives a page: the runtime functions its
# platform calls from JavaScript, and room for a large set's windows.
function(qir_web_program target)
  target_link_options(${target} PRIVATE "SHELL:-s EXPORTED_RUNTIME_METHODS=UTF16ToString,stringToUTF16"
                      "SHELL:-s INITIAL_MEMORY=50MB")
endfunction()

# qir_web_page(TARGET): the editor as a page. Beside TARGET's .js and .wasm
# (in the folder of the CMakeLists.txt that calls this) the build puts the
# page (dist/web/qirprog.html), Qt's loader and the program's icon;
# scripts/web.sh gathers them into build/web/.
function(qir_web_page target)
  qir_web_program(${target})
  # The page's modal dialogs wait as on the desktop: asyncify lets a
  # dialog's loop give the page back to the browser while it waits (the
  # stack it sets aside for that is sized for Qt's deepest dialogs).
  target_link_options(${target} PRIVATE "SHELL:-s ASYNCIFY" "SHELL:-s ASYNCIFY_STACK_SIZE=65536")
  # The names of its functions, for reading a crash's stack: qirprog.js.symbols.
  target_link_options(${target} PRIVATE --emit-symbol-map)
  # The editor reads PNG only, which Qt reads itself.
  qt_import_plugins(${target} EXCLUDE_BY_TYPE imageformats)

  # A page has no faces installed, no translations folder: the faces the
  # windows and the diagram are measured in (the metric twins of Arial and
  # Courier New), and Qt's Russian texts, travel in its resources; Qt finds
  # its catalogue through a qt.conf there.
  set(faces)
  foreach(face LiberationSans-Regular LiberationSans-Bold LiberationMono-Regular LiberationMono-Bold)
    set(file /usr/share/fonts/truetype/liberation/${face}.ttf)
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "${file} is missing: the page needs Debian's fonts-liberation")
    endif()
    set_source_files_properties(${file} PROPERTIES QT_RESOURCE_ALIAS ${face}.ttf)
    list(APPEND faces ${file})
  endforeach()
  qt_add_resources(${target} webfaces PREFIX /webfonts FILES ${faces})
  set(catalogue /usr/share/qt6/translations/qtbase_ru.qm)
  if(NOT EXISTS ${catalogue})
    message(FATAL_ERROR "${catalogue} is missing: the page needs Debian's qt6-translations-l10n")
  endif()
  set(qtconf ${CMAKE_CURRENT_BINARY_DIR}/qt.conf)
  # Written only when it changes: a newer qt.conf relinks the page (minutes).
  file(CONFIGURE OUTPUT ${qtconf} CONTENT "[Paths]\nTranslations=:/qt/translations\n")
  set_source_files_properties(${catalogue} PROPERTIES QT_RESOURCE_ALIAS translations/qtbase_ru.qm)
  set_source_files_properties(${qtconf} PROPERTIES QT_RESOURCE_ALIAS etc/qt.conf)
  qt_add_resources(${target} webqt PREFIX /qt FILES ${qtconf} ${catalogue})

  # Copied when the build is configured (scripts/web.sh configures it each
  # time), and again whenever one of them changes, relinked or not.
  configure_file(${PROJECT_SOURCE_DIR}/dist/web/qirprog.html ${CMAKE_CURRENT_BINARY_DIR}/qirprog.html COPYONLY)
  configure_file(${QT6_INSTALL_PREFIX}/plugins/platforms/qtloader.js ${CMAKE_CURRENT_BINARY_DIR}/qtloader.js COPYONLY)
  configure_file(${PROJECT_SOURCE_DIR}/dist/icons/qirprog.svg ${CMAKE_CURRENT_BINARY_DIR}/qirprog.svg COPYONLY)
  configure_file(${PROJECT_SOURCE_DIR}/dist/icons/32x32/qirprog.png ${CMAKE_CURRENT_BINARY_DIR}/qirprog.png COPYONLY)
endfunction()
