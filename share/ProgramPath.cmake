# How the installed entries and menus write the program's path, included by
# the install step once the prefix is known. A prefix may hold spaces,
# quotes or a % ("~/my apps", a 100% folder), and each format reads the
# path its own way.
#   SUMVANE_EXEC            the program as an Exec command's first word
#   SUMVANE_TRYEXEC         the program as a key file's plain string value
#   SUMVANE_DEPENDENCY      the program as one element of a key file's list
#   SUMVANE_ACTION_TRYEXEC  the program as a FileManager-Actions TryExec, which
#                           is read for field codes as Exec is (caja-actions)
#   SUMVANE_PYTHON_PROGRAM  the program as a Python string literal

# A key file's string value: a backslash, a line break or a tab would
# otherwise be read as something else, and a leading space be dropped.
function(sumvane_key_file_string text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(REPLACE "\r" "\\r" text "${text}")
  string(REPLACE "\t" "\\t" text "${text}")
  if(text MATCHES "^ ")
    string(REGEX REPLACE "^ " "\\\\s" text "${text}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# One argument of an Exec key: quoted when it holds a reserved character,
# with " ` $ \ escaped inside the quotes, and % written %% so that no part
# of the path reads as a field code; then written as a key file's string.
function(sumvane_exec_argument text out)
  if(text MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" text "${text}")
    set(text "\"${text}\"")
  endif()
  string(REPLACE "%" "%%" text "${text}")
  sumvane_key_file_string("${text}" text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(sumvane_python_string text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "'" "\\'" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(REPLACE "\r" "\\r" text "${text}")
  set(${out} "'${text}'" PARENT_SCOPE)
endfunction()

function(sumvane_program_forms program)
  sumvane_exec_argument("${program}" exec)
  sumvane_key_file_string("${program}" string)
  string(REPLACE ";" "\\;" element "${string}")
  string(REPLACE "%" "%%" action "${string}")
  sumvane_python_string("${program}" python)
  set(SUMVANE_EXEC "${exec}" PARENT_SCOPE)
  set(SUMVANE_TRYEXEC "${string}" PARENT_SCOPE)
  set(SUMVANE_DEPENDENCY "${element}" PARENT_SCOPE)
  set(SUMVANE_ACTION_TRYEXEC "${action}" PARENT_SCOPE)
  set(SUMVANE_PYTHON_PROGRAM "${python}" PARENT_SCOPE)
endfunction()
