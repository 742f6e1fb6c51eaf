# Removes what the last cmake --install from this build put in place, as
# cmake/RecordInstall.cmake wrote it down, and then the program's own
# directories (lib/sumvane, share/doc/sumvane) where they are left empty.
# Directories shared with other programs stay, and so does anything in them
# that the install did not bring. The build's uninstall target runs it:
#   cmake -DRECORD=build/release/installed -P cmake/Uninstall.cmake
# and removes the install only from where the build installs to: DESTDIR
# and the build's prefix. An install given another prefix is removed by
# naming that prefix again, as it was named to the install:
#   cmake -DRECORD=build/release/installed -DPREFIX=~/.local -P cmake/Uninstall.cmake
# The record sits in the build tree, which others may write; its root is
# only ever checked against the prefix, never taken on its word.
#
# The prefix may hold any character: it is read whole and only ever quoted,
# never split as a list or matched as a pattern.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/InstalledPaths.cmake")
if(NOT EXISTS "${RECORD}/root" OR NOT EXISTS "${RECORD}/files")
  message(FATAL_ERROR "No record in ${RECORD}: nothing was installed from this build")
endif()
file(READ "${RECORD}/root" root)

# The build the record belongs to holds it, and its cache the prefix.
if(NOT DEFINED PREFIX)
  get_filename_component(build "${RECORD}" DIRECTORY)
  load_cache("${build}" READ_WITH_PREFIX build_ CMAKE_INSTALL_PREFIX)
  set(PREFIX "${build_CMAKE_INSTALL_PREFIX}")
endif()
get_filename_component(prefix "${PREFIX}" ABSOLUTE)
set(expected_root "$ENV{DESTDIR}${prefix}")
if(NOT root STREQUAL expected_root)
  message(FATAL_ERROR "${RECORD}/root says the install went to\n  ${root}\n"
    "but this uninstall removes only from\n  ${expected_root}\n"
    "(DESTDIR and the prefix), so nothing was removed. After an install with "
    "--prefix, give the same prefix (and DESTDIR) again:\n"
    "  cmake -DRECORD=${RECORD} -DPREFIX=<prefix> -P ${CMAKE_CURRENT_LIST_FILE}")
endif()

# The paths under the prefix are plain names; a record changed by hand must
# not reach outside it.
file(STRINGS "${RECORD}/files" files)
foreach(relative IN LISTS files)
  if(NOT relative MATCHES "${SUMVANE_PLAIN_PATH}")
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
  sumvane_leads_inside("${root}/${directory}" "${real_root}" inside)
  if(IS_DIRECTORY "${file}" AND NOT IS_SYMLINK "${file}")
    string(APPEND kept "\n  ${file} (now a directory)")
  elseif(NOT inside)
    string(APPEND kept "\n  ${file} (leads out of the prefix)")
  else()
    message(STATUS "Removing: ${file}")
    file(REMOVE "${file}")
    if(IS_SYMLINK "${file}" OR EXISTS "${file}")
      string(APPEND kept "\n  ${file} (could not be removed)")
    endif()
  endif()
endforeach()

# rmdir removes a directory only while it is empty, and never a link; a
# folder on the way that leads elsewhere makes it another tree's.
list(REMOVE_DUPLICATES own_directories)
foreach(directory IN LISTS own_directories)
  set(path "${root}/${directory}")
  if(NOT IS_DIRECTORY "${path}" OR IS_SYMLINK "${path}")
    continue()
  endif()
  sumvane_leads_inside("${path}" "${real_root}" inside)
  if(NOT inside)
    string(APPEND kept "\n  ${path}/ (leads out of the prefix)")
    continue()
  endif()
  execute_process(COMMAND rmdir -- "${path}" RESULT_VARIABLE code OUTPUT_QUIET ERROR_QUIET)
  if(code EQUAL 0)
    message(STATUS "Removing: ${path}")
  endif()
endforeach()

if(NOT kept STREQUAL "")
  message(FATAL_ERROR "Left in place:${kept}")
endif()
file(REMOVE_RECURSE "${RECORD}")
