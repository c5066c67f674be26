# `cmake --install` puts Mirel on a Linux desktop: the program, its menu entry, its icon
# in the hicolor theme at the sizes the icon is drawn at, its software-centre entry
# (AppStream metainfo) with the screenshots that entry shows, and the package's
# copyright file. The PNG icons come from the same generator as res/mirel.ico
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

# The screenshots are pictures of the real program, replayed on the null driver: the
# window waiting for a touch, and ten fingers sliding. The replay snapshot is the whole
# virtual screen; ImageMagick trims it to the window (the desktop around it is one
# colour). They are built with "all", not with the program alone.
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
