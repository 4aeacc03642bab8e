# A program as its package installs it: the executable, its menu entry, its icons and its
# software-centre metainfo. The desktop files lie in the calling folder's desktop/ and carry
# the application id in their names (desktop/ID.desktop, ID.svg, ID.png, ID.metainfo.xml);
# the package is the component named after the program.

function(plimsoria_install_program program id)
  set(desktop ${CMAKE_CURRENT_SOURCE_DIR}/desktop)
  set(icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  # Built with the installed library path already: CMake's room for it would otherwise be
  # empty entries, which the loader reads as the current folder.
  set_target_properties(${program} PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${program})
  install(FILES ${desktop}/${id}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT ${program})
  install(FILES ${desktop}/${id}.svg DESTINATION ${icons}/scalable/apps COMPONENT ${program})
  install(FILES ${desktop}/${id}.png DESTINATION ${icons}/48x48/apps COMPONENT ${program})
  install(FILES ${desktop}/${id}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT ${program})
endfunction()
