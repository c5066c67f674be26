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
    share/doc/mirel/copyright share/doc/mirel/changelog.gz share/man/man1/mirel.1.gz
    share/mirel/screenshots/hint.png share/mirel/screenshots/ten-fingers.png)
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
# its version is the project's.
file(READ ${PREFIX}/share/metainfo/${app_id}.metainfo.xml metainfo)
foreach(part "<id>${app_id}</id>" "<launchable type=\"desktop-id\">${app_id}.desktop</launchable>"
        "<binary>mirel</binary>" "<release version=\"${VERSION}\"")
  string(FIND "${metainfo}" "${part}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the metainfo lacks ${part}")
  endif()
endforeach()

# png_size(FILE W H): a PNG's width and height, from its header (bytes 16..23).
function(png_size file w_var h_var)
  file(READ ${file} head LIMIT 24 HEX)
  string(SUBSTRING "${head}" 32 8 wh)
  string(SUBSTRING "${head}" 40 8 hh)
  math(EXPR w "0x${wh}")
  math(EXPR h "0x${hh}")
  set(${w_var} ${w} PARENT_SCOPE)
  set(${h_var} ${h} PARENT_SCOPE)
endfunction()

# Its screenshots are the installed ones, by the same names, every one of them listed;
# the default one is the ten fingers (the waiting window is almost all white). Each is
# 16:9 and at least 620 pixels wide, as the AppStream guidelines ask.
string(REGEX MATCHALL "<image type=\"source\">[^<]*</image>" images "${metainfo}")
set(listed "")
foreach(image ${images})
  string(REGEX REPLACE ".*/([^/<]*)</image>" "\\1" name "${image}")
  list(APPEND listed ${name})
endforeach()
file(GLOB installed_shots RELATIVE ${PREFIX}/share/mirel/screenshots ${PREFIX}/share/mirel/screenshots/*)
list(SORT installed_shots)
set(sorted_listed ${listed})
list(SORT sorted_listed)
if(NOT sorted_listed STREQUAL installed_shots)
  message(FATAL_ERROR "the metainfo lists the screenshots '${listed}', the install has '${installed_shots}'")
endif()
string(REGEX MATCH "<screenshot type=\"default\">.*</screenshot>" default_shot "${metainfo}")
string(REGEX MATCH "<image type=\"source\">[^<]*</image>" default_image "${default_shot}")
if(NOT default_image MATCHES "/ten-fingers\\.png</image>$")
  message(FATAL_ERROR "the default screenshot is not ten-fingers.png: ${default_image}")
endif()
foreach(shot ${installed_shots})
  png_size(${PREFIX}/share/mirel/screenshots/${shot} w h)
  math(EXPR ratio_error "${w} * 9 - ${h} * 16")
  if(w LESS 620 OR ratio_error LESS -16 OR ratio_error GREATER 16)
    message(FATAL_ERROR "the screenshot ${shot} is ${w}x${h}, not 16:9 and 620 pixels wide or more")
  endif()
endforeach()

# Each icon is really of the size its folder names.
foreach(size 16 24 32 48 256)
  png_size(${PREFIX}/share/icons/hicolor/${size}x${size}/apps/mirel.png w h)
  if(NOT w EQUAL size OR NOT h EQUAL size)
    message(FATAL_ERROR "icon for ${size}x${size} is ${w}x${h}")
  endif()
endforeach()

# The manual page and the changelog are gzip files (their magic number is 1f 8b).
foreach(doc share/man/man1/mirel.1.gz share/doc/mirel/changelog.gz)
  file(READ ${PREFIX}/${doc} magic LIMIT 2 HEX)
  if(NOT magic STREQUAL "1f8b")
    message(FATAL_ERROR "${doc} is not compressed with gzip")
  endif()
endforeach()

# A Release install strips the program, as the package does. The build here may be of
# another type: installing it as Release runs the same install rules.
find_program(FILE_TOOL file)
if(FILE_TOOL)
  set(release_prefix ${PREFIX}-release)
  file(REMOVE_RECURSE ${release_prefix})
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${release_prefix} --config Release
                  RESULT_VARIABLE rc OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install --config Release failed: ${rc}")
  endif()
  execute_process(COMMAND ${FILE_TOOL} -b ${release_prefix}/bin/mirel OUTPUT_VARIABLE kind)
  if(NOT kind MATCHES ", stripped")
    message(FATAL_ERROR "a Release install leaves bin/mirel unstripped: ${kind}")
  endif()
  file(REMOVE_RECURSE ${release_prefix})
else()
  message(STATUS "file is not installed: whether a Release install strips the program is not checked")
endif()
