# What the Windows program needs beyond its sources: a GUI program with its
# icon, manifest, version and string table. Included from the top
# CMakeLists.txt, so paths are relative to the source root.

# The icon's images are drawn from the artwork at build time, one for each
# size Explorer and the taskbar ask for at 100% to 200% scale; the 256 px
# image is kept as PNG, as Windows reads it for its largest views.
find_program(SUMVANE_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(SUMVANE_ICOTOOL icotool REQUIRED)
set(SUMVANE_ICON ${CMAKE_CURRENT_BINARY_DIR}/sumvane.ico)
set(icon_commands)
set(icon_images)
foreach(size 16 20 24 32 40 48 64 256)
  set(image ${CMAKE_CURRENT_BINARY_DIR}/icons/sumvane-${size}.png)
  list(APPEND icon_commands COMMAND ${SUMVANE_RSVG_CONVERT} --width=${size} --height=${size}
       --format=png --output=${image} ${PROJECT_SOURCE_DIR}/art/sumvane.svg)
  if(size EQUAL 256)
    list(APPEND icon_images --raw=${image})
  else()
    list(APPEND icon_images ${image})
  endif()
endforeach()
add_custom_command(
  OUTPUT ${SUMVANE_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons
  ${icon_commands}
  COMMAND ${SUMVANE_ICOTOOL} --create --output=${SUMVANE_ICON} ${icon_images}
  DEPENDS ${PROJECT_SOURCE_DIR}/art/sumvane.svg
  COMMENT "Drawing the program icon"
  VERBATIM)

set(SUMVANE_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(SUMVANE_MANIFEST ${PROJECT_SOURCE_DIR}/platform/win32/Sumvane.manifest)
configure_file(platform/win32/Sumvane.rc.in ${CMAKE_CURRENT_BINARY_DIR}/Sumvane.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/Sumvane.rc PROPERTIES
  OBJECT_DEPENDS "${SUMVANE_ICON};${SUMVANE_MANIFEST};${PROJECT_SOURCE_DIR}/platform/StringTable.h")

enable_language(RC)
target_sources(sumvane PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/Sumvane.rc)
set_target_properties(sumvane PROPERTIES WIN32_EXECUTABLE ON)
# The released program carries no symbols.
target_link_options(sumvane PRIVATE $<$<CONFIG:Release>:-s>)

include(packaging/Windows.cmake)
