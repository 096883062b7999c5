# SPDX-License-Identifier: GPL-2.0-or-later
# qir_win_resources(TARGET DESCRIPTION [ICON]): on Windows, the program's
# version information and, with ICON, the application icon as its first
# icon resource (what Explorer and the .qir file type show), and the
# application manifest every program carries (dist/win/app.manifest).
function(qir_win_resources target description)
  if(NOT WIN32)
    return()
  endif()
  set(QIR_RC_NAME ${target})
  set(QIR_RC_FILE ${target}.exe)
  set(QIR_RC_DESCRIPTION "${description}")
  set(QIR_RC_ICON "")
  if(ARGN STREQUAL "ICON")
    # windres reads the path as a C string: forward slashes need no escaping.
    set(QIR_RC_ICON "1 ICON \"${PROJECT_SOURCE_DIR}/dist/icons/qirprog.ico\"")
  endif()
  set(QIR_RC_MANIFEST "${PROJECT_SOURCE_DIR}/dist/win/app.manifest")
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/dist/win/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  # windres does not see the files the resources include.
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${QIR_RC_MANIFEST})
endfunction()
