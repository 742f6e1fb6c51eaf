# Run by cmake --install after every other install rule: writes down what
# this install put in place, for the uninstall target (cmake/Uninstall.cmake)
# to remove again. RECORD is the folder that keeps it, in the build tree:
#   RECORD/root   where the files went (DESTDIR and prefix), byte for byte
#   RECORD/files  each file's path under it, one a line
# CMake's own install_manifest.txt cannot serve: it is written with every ;
# of the prefix turned into a line break, and it leaves DESTDIR out.
#
# The prefix is the user's and may hold any character; the paths under it
# are the project's own plain names, and a path that is not stops the record.
include("${CMAKE_CURRENT_LIST_DIR}/InstalledPaths.cmake")
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(root "$ENV{DESTDIR}${prefix}")
file(REMOVE_RECURSE "${RECORD}")

# CMAKE_INSTALL_MANIFEST_FILES joins the installed paths with ; and every
# path starts with the prefix, so each is made of as many ;-separated parts
# as the prefix has, plus one. It is read as text, never as a list, which a
# [ or ] in the prefix would change.
string(REGEX REPLACE "[^;]" "" separators "${CMAKE_INSTALL_PREFIX}")
string(LENGTH "${separators}" per_path)
math(EXPR per_path "${per_path} + 1")
set(rest "${CMAKE_INSTALL_MANIFEST_FILES}")
set(path "")
set(parts 0)
set(files "")
set(unrecorded "")
while(NOT rest STREQUAL "")
  string(FIND "${rest}" ";" at)
  if(at EQUAL -1)
    set(part "${rest}")
    set(rest "")
  else()
    string(SUBSTRING "${rest}" 0 ${at} part)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${rest}" ${at} -1 rest)
  endif()
  if(parts EQUAL 0)
    set(path "${part}")
  else()
    string(APPEND path ";${part}")
  endif()
  math(EXPR parts "${parts} + 1")
  if(parts EQUAL per_path)
    file(RELATIVE_PATH relative "${prefix}" "${path}")
    if(relative MATCHES "${SUMVANE_PLAIN_PATH}"
       AND (IS_SYMLINK "${root}/${relative}" OR
            (EXISTS "${root}/${relative}" AND NOT IS_DIRECTORY "${root}/${relative}")))
      string(APPEND files "${relative}\n")
    else()
      set(unrecorded "${path}")
    endif()
    set(parts 0)
  endif()
endwhile()
if(NOT parts EQUAL 0)
  set(unrecorded "${path}")
endif()

if(NOT unrecorded STREQUAL "")
  message(WARNING "Could not tell what this install put under its prefix "
    "(at '${unrecorded}'), so the uninstall target will not remove it")
  return()
endif()
file(WRITE "${RECORD}/root" "${root}")
file(WRITE "${RECORD}/files" "${files}")
