# Removes what a cmake --install put in place, as it listed it in the
# build's install_manifest.txt, and then the program's own directories
# (lib/sumvane, share/doc/sumvane) where they are left empty. Directories
# shared with other programs stay. The build's uninstall target runs it:
#   cmake -DMANIFEST=build/release/install_manifest.txt -P cmake/Uninstall.cmake
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "No ${MANIFEST}: nothing was installed from this build")
endif()
file(STRINGS "${MANIFEST}" files)
set(own_directories)
foreach(file IN LISTS files)
  # Only files and links: a list changed by hand must not take a directory.
  if(IS_SYMLINK "${file}" OR (EXISTS "${file}" AND NOT IS_DIRECTORY "${file}"))
    message(STATUS "Removing: ${file}")
    file(REMOVE "${file}")
    if(IS_SYMLINK "${file}" OR EXISTS "${file}")
      message(FATAL_ERROR "Could not remove ${file}")
    endif()
  endif()
  get_filename_component(directory "${file}" DIRECTORY)
  get_filename_component(name "${directory}" NAME)
  if(name STREQUAL "sumvane")
    list(APPEND own_directories "${directory}")
  endif()
endforeach()
list(REMOVE_DUPLICATES own_directories)
foreach(directory IN LISTS own_directories)
  file(GLOB left "${directory}/*")
  if(IS_DIRECTORY "${directory}" AND NOT left)
    message(STATUS "Removing: ${directory}")
    file(REMOVE_RECURSE "${directory}")
  endif()
endforeach()
