# What the install's record and the uninstall agree on (cmake/RecordInstall.cmake,
# cmake/Uninstall.cmake): which paths under the prefix the project installs,
# and where a path really leads.

# The project's own plain names under the prefix: no empty part, no part
# that starts with a dot (so no . or ..), nothing a shell or a list reads.
set(SUMVANE_PLAIN_PATH "^[A-Za-z0-9_+-][A-Za-z0-9._+-]*(/[A-Za-z0-9_+-][A-Za-z0-9._+-]*)*$")

# Sets the variable named out to whether path, an existing one, leads to
# real_root or below it once every link on its way is followed: a folder on
# the way that was made a link after the install may lead elsewhere.
function(sumvane_leads_inside path real_root out)
  file(REAL_PATH "${path}" real_path)
  string(LENGTH "${real_root}/" length)
  string(SUBSTRING "${real_path}/" 0 ${length} start)
  if(start STREQUAL "${real_root}/")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()
