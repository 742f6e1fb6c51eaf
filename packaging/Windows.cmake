# The Windows program's two packages, made by
#   cmake --build --preset windows --target package
# an installer (NSIS, platform/win32/Installer.nsi) and a portable zip of the
# program with a README.txt for its users (packaging/WindowsReadme.txt). Both
# carry the licence as LICENSE.txt, with Windows line ends.
# The program builds without NSIS; only its packages need it, and netpbm
# for the installer's picture.
find_program(SUMVANE_MAKENSIS makensis)
find_program(SUMVANE_PNGTOPNM pngtopnm)
find_program(SUMVANE_PPMTOBMP ppmtobmp)
if(NOT SUMVANE_MAKENSIS OR NOT SUMVANE_PNGTOPNM OR NOT SUMVANE_PPMTOBMP)
  message(STATUS "makensis or netpbm not found: no package target (scripts/deps package installs them)")
  add_custom_target(package
    COMMAND ${CMAKE_COMMAND} -E echo "makensis or netpbm not found: scripts/deps package installs them"
    COMMAND ${CMAKE_COMMAND} -E false)
  return()
endif()
set(SUMVANE_PACKAGE_NAME sumvane-${PROJECT_VERSION}-win32)
set(SUMVANE_LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt)
configure_file(LICENSE ${SUMVANE_LICENSE} @ONLY NEWLINE_STYLE CRLF)

# The last page's picture, drawn from the artwork at build time as the icon
# is, once for each scale from 100% to 200%: the page shows the one drawn
# for its own size, so that it is never stretched.
set(picture_art ${PROJECT_SOURCE_DIR}/art/sumvane-finish.svg)
set(pictures ${PROJECT_BINARY_DIR}/installer-pictures)
set(picture_files)
foreach(scale 100 125 150 175 200)
  # The page's picture is 164 x 314 pixels at 100%.
  math(EXPR width "(164 * ${scale} + 50) / 100")
  math(EXPR height "(314 * ${scale} + 50) / 100")
  set(picture ${pictures}/finish-${scale}.bmp)
  add_custom_command(OUTPUT ${picture}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${pictures}
    COMMAND ${CMAKE_COMMAND} -DRSVG_CONVERT=${SUMVANE_RSVG_CONVERT} -DPNGTOPNM=${SUMVANE_PNGTOPNM}
            -DPPMTOBMP=${SUMVANE_PPMTOBMP} -DINPUT=${picture_art} -DWIDTH=${width}
            -DHEIGHT=${height} -DOUTPUT=${picture}
            -P ${PROJECT_SOURCE_DIR}/packaging/WindowsPicture.cmake
    DEPENDS ${picture_art} ${PROJECT_SOURCE_DIR}/packaging/WindowsPicture.cmake
    COMMENT "Drawing the installer's picture at ${scale}%"
    VERBATIM)
  list(APPEND picture_files ${picture})
endforeach()

set(installer ${PROJECT_BINARY_DIR}/${SUMVANE_PACKAGE_NAME}-setup.exe)
add_custom_command(OUTPUT ${installer}
  COMMAND ${SUMVANE_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION}
          -DPROGRAM=$<TARGET_FILE:sumvane> -DICON=${SUMVANE_ICON} -DLICENSE=${SUMVANE_LICENSE}
          -DPICTURES=${pictures} -DOUTFILE=${installer}
          ${PROJECT_SOURCE_DIR}/platform/win32/Installer.nsi
  DEPENDS sumvane ${SUMVANE_ICON} ${SUMVANE_LICENSE} ${picture_files}
          ${PROJECT_SOURCE_DIR}/platform/win32/Installer.nsi
  COMMENT "Making the installer ${SUMVANE_PACKAGE_NAME}-setup.exe"
  VERBATIM)

set(zip ${PROJECT_BINARY_DIR}/${SUMVANE_PACKAGE_NAME}.zip)
set(staging ${PROJECT_BINARY_DIR}/portable)
add_custom_command(OUTPUT ${zip}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${staging}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${staging}/Sumvane
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:sumvane> ${staging}/Sumvane/sumvane.exe
  COMMAND ${CMAKE_COMMAND} -E copy ${SUMVANE_LICENSE} ${staging}/Sumvane/LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/packaging/WindowsReadme.txt
          -DVERSION=${PROJECT_VERSION} -DOUTPUT=${staging}/Sumvane/README.txt
          -P ${PROJECT_SOURCE_DIR}/packaging/WindowsReadme.cmake
  COMMAND ${CMAKE_COMMAND} -E rm -f ${zip}
  COMMAND ${CMAKE_COMMAND} -E chdir ${staging} ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip Sumvane
  DEPENDS sumvane ${SUMVANE_LICENSE} ${PROJECT_SOURCE_DIR}/packaging/WindowsReadme.txt
          ${PROJECT_SOURCE_DIR}/packaging/WindowsReadme.cmake
  COMMENT "Making the portable ${SUMVANE_PACKAGE_NAME}.zip"
  VERBATIM)

add_custom_target(package DEPENDS ${installer} ${zip})
