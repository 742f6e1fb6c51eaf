# What the Windows program needs beyond its sources: a GUI program with its
# icon, manifest, version and string table. Included from the top
# CMakeLists.txt, so paths are relative to the source root.

# The icon's one 32x32 image is drawn from the artwork at build time.
find_program(SUMVANE_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(SUMVANE_ICOTOOL icotool REQUIRED)
set(SUMVANE_ICON ${CMAKE_CURRENT_BINARY_DIR}/sumvane.ico)
add_custom_command(
  OUTPUT ${SUMVANE_ICON}
  COMMAND ${SUMVANE_RSVG_CONVERT} --width=32 --height=32 --format=png
          --output=${CMAKE_CURRENT_BINARY_DIR}/sumvane-32.png
          ${PROJECT_SOURCE_DIR}/art/sumvane.svg
  COMMAND ${SUMVANE_ICOTOOL} --create --output=${SUMVANE_ICON}
          ${CMAKE_CURRENT_BINARY_DIR}/sumvane-32.png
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
