# `cmake --install` puts Mirel on a Linux desktop: the program, its menu entry and its
# icon in the hicolor theme at the sizes the icon is drawn at. The PNGs come from the
# same generator as res/mirel.ico (tools/icon/make_icon.py --png res/linux/icons).
if(MIREL_TARGET_WINDOWS OR NOT TARGET mirel)
  return()
endif()

include(GNUInstallDirs)
install(TARGETS mirel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/res/linux/mirel.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 24 32 48 256)
  install(FILES ${PROJECT_SOURCE_DIR}/res/linux/icons/mirel-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME mirel.png)
endforeach()
