# Installs into a scratch prefix and checks that every file a desktop needs is there.
cmake_policy(SET CMP0007 NEW)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

set(app_id org.mirel_touch.Mirel)
set(expected bin/mirel share/applications/${app_id}.desktop share/metainfo/${app_id}.metainfo.xml
    share/doc/mirel/copyright share/mirel/screenshots/hint.png share/mirel/screenshots/ten-fingers.png)
foreach(size 16 24 32 48 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/mirel.png)
endforeach()
foreach(f ${expected})
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "missing after install: ${f}")
  endif()
endforeach()

# The menu entry must start the installed program by name and use the themed icon.
file(STRINGS ${PREFIX}/share/applications/${app_id}.desktop entry ENCODING UTF-8)
foreach(line "Exec=mirel" "Icon=mirel" "Type=Application" "Name=Mirel")
  list(FIND entry "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${app_id}.desktop lacks the line ${line}")
  endif()
endforeach()

# The software-centre entry names the same desktop entry, the installed binary, and
# screenshots by the file names that are installed; its version is the project's.
file(READ ${PREFIX}/share/metainfo/${app_id}.metainfo.xml metainfo)
foreach(part "<id>${app_id}</id>" "<launchable type=\"desktop-id\">${app_id}.desktop</launchable>"
        "<binary>mirel</binary>" "/screenshots/hint.png</image>" "/screenshots/ten-fingers.png</image>"
        "<release version=\"${VERSION}\"")
  string(FIND "${metainfo}" "${part}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the metainfo lacks ${part}")
  endif()
endforeach()

# Each PNG is really of the size its folder names (width and height sit at bytes 16..23).
foreach(size 16 24 32 48 256)
  file(READ ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/mirel.png head LIMIT 24 HEX)
  string(SUBSTRING "${head}" 32 16 dims)
  string(SUBSTRING "${dims}" 0 8 wh)
  string(SUBSTRING "${dims}" 8 8 hh)
  math(EXPR w "0x${wh}")
  math(EXPR h "0x${hh}")
  if(NOT w EQUAL size OR NOT h EQUAL size)
    message(FATAL_ERROR "icon for ${size}x${size} is ${w}x${h}")
  endif()
endforeach()
