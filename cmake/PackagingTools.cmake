# Read by cpack before it packs: the tools that making a Debian package needs besides the
# build, which scripts/build installs and scripts/demo does not.
foreach(tool file dpkg-shlibdeps)
  find_program(plimsoria_${tool} ${tool})
  if(NOT plimsoria_${tool})
    message(FATAL_ERROR "The packages need ${tool}, which is not installed: run scripts/build "
                        "first, which installs what packaging needs and builds everything.")
  endif()
endforeach()
