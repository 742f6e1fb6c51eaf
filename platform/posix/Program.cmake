# What the Linux program needs beyond its sources: on installation the
# manual page, and with the desktop its GTK module beside it, the desktop
# entry, the file managers' menus, the icons and the software centres'
# metadata. Included from the top CMakeLists.txt, so paths are relative to
# the source root. Fixed directories, not GNUInstallDirs': the program finds
# its module at ../lib/sumvane from its own.
install(TARGETS sumvane RUNTIME DESTINATION bin)
# cmake --install writes down what it put in place in the build's
# installed/ folder, once every other rule has run: the rule is deferred to
# the end of the top directory. The uninstall target removes that again.
function(sumvane_record_install)
  install(CODE "
    set(RECORD \"${PROJECT_BINARY_DIR}/installed\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/RecordInstall.cmake\")")
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL sumvane_record_install)
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DRECORD=${PROJECT_BINARY_DIR}/installed
          -P ${PROJECT_SOURCE_DIR}/cmake/Uninstall.cmake
  VERBATIM)

# The C++ run-time linked into the program: loading and binding the shared
# libstdc++ and libgcc_s cost a third of a one-file run. The program exports
# none of it, so the GTK module keeps the system's own copy; only C types
# and no exceptions cross between the two. Sanitizer builds keep the shared
# run-time, whose allocation and throw the sanitizers intercept.
option(SUMVANE_STATIC_RUNTIME "Link the C++ run-time into the program" ON)
if(SUMVANE_STATIC_RUNTIME)
  target_link_options(sumvane PRIVATE -static-libstdc++ -static-libgcc LINKER:--gc-sections)
endif()

# The manual page carries the project's version.
configure_file(share/man/man1/sumvane.1.in share/man/man1/sumvane.1 @ONLY)
set(SUMVANE_MAN_PAGE ${PROJECT_BINARY_DIR}/share/man/man1/sumvane.1.gz)
# Without a name or time stamp, so that the same page packs to the same bytes.
add_custom_command(OUTPUT ${SUMVANE_MAN_PAGE}
  COMMAND gzip -9nkf ${PROJECT_BINARY_DIR}/share/man/man1/sumvane.1
  DEPENDS ${PROJECT_BINARY_DIR}/share/man/man1/sumvane.1
  VERBATIM)
add_custom_target(sumvane_man ALL DEPENDS ${SUMVANE_MAN_PAGE})
install(FILES ${SUMVANE_MAN_PAGE} DESTINATION share/man/man1)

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

# The desktop entry and the menus start the program by its installed path,
# known only when installing: cmake --install may be given another prefix
# than the build's. Each is written straight to its place, not through the
# build tree, where an install with sudo would leave files owned by root.
set(SUMVANE_PROGRAM_FILES
  applications/sumvane.desktop
  nemo/actions/sumvane.nemo_action
  kio/servicemenus/sumvane.desktop
  file-manager/actions/sumvane.desktop
  Thunar/sendto/sumvane.desktop
  nautilus-python/extensions/sumvane.py)
foreach(file IN LISTS SUMVANE_PROGRAM_FILES)
  set(template ${PROJECT_SOURCE_DIR}/share/${file})
  if(EXISTS ${template}.in)
    set(template ${template}.in)
  endif()
  # Dolphin runs a menu that is not the system's own only when it is
  # executable or belongs to root, as a package's files do.
  set(executable)
  if(file STREQUAL kio/servicemenus/sumvane.desktop)
    set(executable "
      if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
        file(CHMOD \"\${installed}\" FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
          GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
      endif()")
  endif()
  install(CODE "
    include(\"${PROJECT_SOURCE_DIR}/share/ProgramPath.cmake\")
    get_filename_component(prefix \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
    sumvane_program_forms(\"\${prefix}/bin/sumvane\")
    set(installed \"\$ENV{DESTDIR}\${prefix}/share/${file}\")
    message(STATUS \"Installing: \${installed}\")
    configure_file(\"${template}\" \"\${installed}\" @ONLY
      FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    ${executable}
    # Listed as CMake lists its own: under the prefix, without DESTDIR.
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${CMAKE_INSTALL_PREFIX}/share/${file}\")")
endforeach()

# The metadata carries the project's version.
configure_file(share/metainfo/org.sumvane.Sumvane.metainfo.xml.in
  share/metainfo/org.sumvane.Sumvane.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/share/metainfo/org.sumvane.Sumvane.metainfo.xml
  DESTINATION share/metainfo)

install(FILES art/sumvane.svg DESTINATION share/icons/hicolor/scalable/apps)
find_program(SUMVANE_RSVG_CONVERT rsvg-convert)
if(SUMVANE_RSVG_CONVERT)
  set(icons)
  foreach(size 16 24 32 48 64 128 256)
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

# The Debian package holds the whole desktop program.
include(packaging/Debian.cmake)
