# `cmake --install` puts Mirel on a Linux desktop: the program, its menu entry, its icon
# in the hicolor theme at the sizes the icon is drawn at, its software-centre entry
# (AppStream metainfo) with the screenshots that entry shows, its manual page, and the
# package's copyright file and changelog. The PNG icons come from the same generator as res/mirel.ico
# (tools/icon/make_icon.py --png res/linux/icons).
if(MIREL_TARGET_WINDOWS OR NOT TARGET mirel)
  return()
endif()

include(GNUInstallDirs)

# The one application id: the desktop entry's file name and the metainfo's component id.
set(MIREL_APP_ID org.mirel_touch.Mirel)
set(MIREL_LINUX_RES ${PROJECT_SOURCE_DIR}/res/linux)
set(MIREL_LINUX_OUT ${PROJECT_BINARY_DIR}/res/linux)

configure_file(${MIREL_LINUX_RES}/${MIREL_APP_ID}.metainfo.xml.in
               ${MIREL_LINUX_OUT}/${MIREL_APP_ID}.metainfo.xml @ONLY)

# A Release build is one without debugging information: it installs the program stripped,
# as the package ships it. Builds with debugging information keep it when installed
# (`cmake --install --strip` strips them too).
install(CODE [[
  if(CMAKE_INSTALL_CONFIG_NAME MATCHES "^(Release|MinSizeRel)$")
    set(CMAKE_INSTALL_DO_STRIP ON)
  endif()
]])
install(TARGETS mirel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${MIREL_LINUX_RES}/${MIREL_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${MIREL_LINUX_OUT}/${MIREL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 24 32 48 256)
  install(FILES ${MIREL_LINUX_RES}/icons/mirel-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME mirel.png)
endforeach()
# Debian's place for it, by the package's name (not CMake's DOCDIR, which is the project's).
install(FILES ${MIREL_LINUX_RES}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/mirel)

# The manual page and the Debian changelog are installed compressed, as Debian's policy
# wants them: gzip at its best ratio, without a name or a time stamp, so that two builds
# give the same bytes. They are made when the build is configured, so that installing
# after building the program alone finds them.
find_program(MIREL_GZIP gzip REQUIRED)
foreach(doc mirel.1 changelog)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MIREL_LINUX_RES}/${doc})
  execute_process(COMMAND ${MIREL_GZIP} -9nc ${MIREL_LINUX_RES}/${doc}
                  OUTPUT_FILE ${MIREL_LINUX_OUT}/${doc}.gz RESULT_VARIABLE gzip_result)
  if(NOT gzip_result EQUAL 0)
    message(FATAL_ERROR "gzip could not compress res/linux/${doc}: ${gzip_result}")
  endif()
endforeach()
install(FILES ${MIREL_LINUX_OUT}/mirel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# A native package's changelog is changelog.gz (changelog.Debian.gz is for packages of
# another project's release).
install(FILES ${MIREL_LINUX_OUT}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/mirel)

# The screenshots are pictures of the real program, replayed on the null driver: the
# window waiting for a touch, and ten fingers sliding. The replay snapshot is the whole
# virtual screen; ImageMagick trims it to the window (the desktop around it is one
# colour). They are built with "all", not with the program alone. The window is 800 x 450
# in both: 16:9 and wider than 620 pixels, as the AppStream guidelines ask of screenshots.
if(TARGET mirel-replay)
  find_program(MIREL_IMAGEMAGICK NAMES magick convert)
  if(NOT MIREL_IMAGEMAGICK)
    message(STATUS "ImageMagick not found: the screenshots show the whole virtual screen")
  endif()
  set(shots_dir ${MIREL_LINUX_OUT}/screenshots)
  set(ten_script ${shots_dir}/ten-fingers.txt)
  add_custom_command(
    OUTPUT ${ten_script}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${ten_script} -P ${MIREL_LINUX_RES}/screenshots/make_ten_fingers.cmake
    DEPENDS ${MIREL_LINUX_RES}/screenshots/make_ten_fingers.cmake
    COMMENT "Writing the ten-finger replay script"
    VERBATIM)
  set(shots "")
  foreach(shot hint ten-fingers)
    if(shot STREQUAL "hint")
      set(script ${MIREL_LINUX_RES}/screenshots/hint.txt)
    else()
      set(script ${ten_script})
    endif()
    if(MIREL_IMAGEMAGICK)
      set(trim COMMAND ${MIREL_IMAGEMAGICK} ${shot}-screen.png -trim +repage ${shot}.png)
    else()
      set(trim COMMAND ${CMAKE_COMMAND} -E copy ${shot}-screen.png ${shot}.png)
    endif()
    add_custom_command(
      OUTPUT ${shots_dir}/${shot}.png
      COMMAND $<TARGET_FILE:mirel-replay> ${script}
      ${trim}
      WORKING_DIRECTORY ${shots_dir}
      DEPENDS mirel-replay ${script}
      COMMENT "Taking the screenshot ${shot}.png"
      VERBATIM)
    list(APPEND shots ${shots_dir}/${shot}.png)
  endforeach()
  add_custom_target(mirel_screenshots ALL DEPENDS ${shots})
  install(FILES ${shots} DESTINATION ${CMAKE_INSTALL_DATADIR}/mirel/screenshots)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/MirelPackage.cmake)
