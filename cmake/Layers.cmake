# The toolkit-free layers (records, files, codec, number and text rules) link no Qt at all.
# Each such target is declared here; once the whole project is configured, every library it
# links, directly or through others, is checked, and the configure fails on any Qt one.

function(plimsoria_toolkit_free target)
  set_property(GLOBAL APPEND PROPERTY PLIMSORIA_TOOLKIT_FREE ${target})
  # Qt's code generators have nothing to do here.
  set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
endfunction()

function(_plimsoria_qt_in_links target chain result)
  set(found "")
  foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(links ${target} ${property})
    if(NOT links)
      continue()
    endif()
    foreach(link IN LISTS links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(link MATCHES "(^|::|/|lib)Qt[0-9]*")
        set(found "${chain} -> ${link}")
      elseif(TARGET ${link})
        _plimsoria_qt_in_links(${link} "${chain} -> ${link}" found)
      endif()
      if(found)
        set(${result} "${found}" PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endforeach()
  set(${result} "" PARENT_SCOPE)
endfunction()

function(plimsoria_check_toolkit_free)
  get_property(targets GLOBAL PROPERTY PLIMSORIA_TOOLKIT_FREE)
  foreach(target IN LISTS targets)
    _plimsoria_qt_in_links(${target} ${target} chain)
    if(chain)
      message(FATAL_ERROR "${target} must link no Qt, but links it: ${chain}")
    endif()
  endforeach()
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL plimsoria_check_toolkit_free)
