# Removes what the last cmake --install from this build put in place, as
# cmake/RecordInstall.cmake wrote it down, and then the program's own
# directories (lib/sumvane, share/doc/sumvane) where they are left empty.
# Directories shared with other programs stay, and so does anything in them
# that the install did not bring. The build's uninstall target runs it:
#   cmake -DRECORD=build/release/installed -P cmake/Uninstall.cmake
#
# The prefix may hold any character: it is read whole and only ever quoted,
# never split as a list or matched as a pattern.
if(NOT EXISTS "${RECORD}/root" OR NOT EXISTS "${RECORD}/files")
  message(FATAL_ERROR "No record in ${RECORD}: nothing was installed from this build")
endif()
file(READ "${RECORD}/root" root)
# The paths under the prefix are plain names; a record changed by hand must
# not reach outside it.
file(STRINGS "${RECORD}/files" files)
set(plain "^[A-Za-z0-9_+-][A-Za-z0-9._+-]*(/[A-Za-z0-9_+-][A-Za-z0-9._+-]*)*$")
foreach(relative IN LISTS files)
  if(NOT relative MATCHES "${plain}")
    message(FATAL_ERROR "${RECORD}/files names '${relative}', no path under the prefix")
  endif()
endforeach()

file(REAL_PATH "${root}" real_root)
set(kept "")
set(own_directories "")
foreach(relative IN LISTS files)
  set(file "${root}/${relative}")
  get_filename_component(directory "${relative}" DIRECTORY)
  get_filename_component(name "${directory}" NAME)
  if(name STREQUAL "sumvane")
    list(APPEND own_directories "${directory}")
  endif()
  if(NOT IS_SYMLINK "${file}" AND NOT EXISTS "${file}")
    continue()
  endif()
  # A folder on the way that is now a link may lead out of the prefix.
  file(REAL_PATH "${root}/${directory}" real_directory)
  string(LENGTH "${real_root}/" length)
  string(SUBSTRING "${real_directory}/" 0 ${length} start)
  if(IS_DIRECTORY "${file}" AND NOT IS_SYMLINK "${file}")
    string(APPEND kept "\n  ${file} (now a directory)")
  elseif(NOT start STREQUAL "${real_root}/")
    string(APPEND kept "\n  ${file} (leads out of the prefix)")
  else()
    message(STATUS "Removing: ${file}")
    file(REMOVE "${file}")
    if(IS_SYMLINK "${file}" OR EXISTS "${file}")
      string(APPEND kept "\n  ${file} (could not be removed)")
    endif()
  endif()
endforeach()

# rmdir removes a directory only while it is empty, and never a link.
list(REMOVE_DUPLICATES own_directories)
foreach(directory IN LISTS own_directories)
  if(IS_DIRECTORY "${root}/${directory}" AND NOT IS_SYMLINK "${root}/${directory}")
    execute_process(COMMAND rmdir -- "${root}/${directory}"
      RESULT_VARIABLE code OUTPUT_QUIET ERROR_QUIET)
    if(code EQUAL 0)
      message(STATUS "Removing: ${root}/${directory}")
    endif()
  endif()
endforeach()

if(NOT kept STREQUAL "")
  message(FATAL_ERROR "Left in place:${kept}")
endif()
file(REMOVE_RECURSE "${RECORD}")
