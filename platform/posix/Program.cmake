# What the Linux program needs beyond its sources: its GTK module beside it,
# and on installation the module, a desktop entry and the icon. Fixed
# directories, not GNUInstallDirs': the program finds its module at
# ../lib/sumvane from its own.
install(TARGETS sumvane RUNTIME DESTINATION bin)
# Started from a launcher, a program with the terminal form alone would show
# nothing, so a build without the desktop installs no entry for one.
if(NOT SUMVANE_DESKTOP)
  return()
endif()

set_target_properties(sumvane_gtk PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY $<TARGET_FILE_DIR:sumvane>)
# Building the program builds what its boxes need on the desktop.
add_dependencies(sumvane sumvane_gtk)
install(TARGETS sumvane_gtk LIBRARY DESTINATION lib/sumvane)
install(FILES share/sumvane.desktop DESTINATION share/applications)
install(FILES art/sumvane.svg DESTINATION share/icons/hicolor/scalable/apps)

find_program(SUMVANE_RSVG_CONVERT rsvg-convert)
if(SUMVANE_RSVG_CONVERT)
  set(icons)
  foreach(size 32 48)
    set(icon ${PROJECT_BINARY_DIR}/icons/${size}x${size}/sumvane.png)
    add_custom_command(OUTPUT ${icon}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/${size}x${size}
      COMMAND ${SUMVANE_RSVG_CONVERT} -w ${size} -h ${size}
              -o ${icon} ${PROJECT_SOURCE_DIR}/art/sumvane.svg
      DEPENDS ${PROJECT_SOURCE_DIR}/art/sumvane.svg
      VERBATIM)
    list(APPEND icons ${icon})
    install(FILES ${icon} DESTINATION share/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(sumvane_icons ALL DEPENDS ${icons})
else()
  message(STATUS "rsvg-convert not found: only the scalable icon is installed "
                 "(scripts/deps desktop installs it)")
endif()
