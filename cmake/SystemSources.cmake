# SPDX-License-Identifier: GPL-2.0-or-later
# qir_system_sources(LIST): keeps in LIST only this system's bodies of the
# units that differ per system. A unit's body is XxxPosix.cpp (Linux and
# other POSIX systems), XxxWin.cpp (Windows), XxxDesktop.cpp (both desktop
# systems) or XxxWasm.cpp (the browser). The browser's C library is POSIX:
# there a unit's Posix body serves unless it has a Wasm body of its own.
function(qir_system_sources list)
  set(sources ${${list}})
  if(EMSCRIPTEN)
    list(FILTER sources EXCLUDE REGEX "(Win|Desktop)\\.cpp$")
    foreach(source ${sources})
      if(source MATCHES "^(.*)Wasm\\.cpp$")
        list(REMOVE_ITEM sources "${CMAKE_MATCH_1}Posix.cpp")
      endif()
    endforeach()
  elseif(WIN32)
    list(FILTER sources EXCLUDE REGEX "(Posix|Wasm)\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "(Win|Wasm)\\.cpp$")
  endif()
  set(${list} ${sources} PARENT_SCOPE)
endfunction()
