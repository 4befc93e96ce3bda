# SPDX-License-Identifier: MIT
# The browser game and its site: build/web/site/ holds index.html, the manifest, the service worker,
# the icons, and vorla.js / vorla.wasm / vorla.data (the fonts, cut down to the characters the game shows).
find_program(VORLA_PYFTSUBSET pyftsubset)
if(NOT VORLA_PYFTSUBSET)
  message(FATAL_ERROR "pyftsubset not found: run scripts/install-deps.sh --web (package fonttools)")
endif()

set(VORLA_SITE ${CMAKE_BINARY_DIR}/site)
set(VORLA_SITE_SOURCE ${PROJECT_SOURCE_DIR}/web)
set(VORLA_FONT_DIR ${CMAKE_BINARY_DIR}/fonts)
# ASCII, Latin-1 (every accent and sign of the Spanish texts), dashes, quotes, the ellipsis, and each
# symbol the sources use (icons of buttons, marks).
set(VORLA_FONT_CHARACTERS "U+0020-007E,U+00A0-00FF,U+2010-2027,U+FFFD")
find_program(VORLA_PYTHON python3 REQUIRED)
file(GLOB_RECURSE VORLA_TEXT_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h)
set(VORLA_SYMBOLS ${CMAKE_BINARY_DIR}/font-symbols.txt)
add_custom_command(
  OUTPUT ${VORLA_SYMBOLS}
  COMMAND ${VORLA_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/web_font_chars.py ${PROJECT_SOURCE_DIR}/src ${VORLA_SYMBOLS}
  DEPENDS ${VORLA_TEXT_SOURCES} ${CMAKE_CURRENT_SOURCE_DIR}/web_font_chars.py
  VERBATIM)
set(VORLA_FONTS)
foreach(face DejaVuSans DejaVuSans-Bold)
  set(out ${VORLA_FONT_DIR}/${face}.ttf)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VORLA_FONT_DIR}
    COMMAND ${VORLA_PYFTSUBSET} /usr/share/fonts/truetype/dejavu/${face}.ttf --unicodes=${VORLA_FONT_CHARACTERS}
            --text-file=${VORLA_SYMBOLS} --layout-features=kern --no-hinting --drop-tables+=FFTM
            --output-file=${out}
    DEPENDS /usr/share/fonts/truetype/dejavu/${face}.ttf ${VORLA_SYMBOLS}
    COMMENT "Cutting ${face} down to the game's characters"
    VERBATIM)
  list(APPEND VORLA_FONTS ${out})
endforeach()
add_custom_target(vorla_web_fonts DEPENDS ${VORLA_FONTS})

add_executable(vorla web_main.cpp web_session.cpp web_options.cpp autopilot.cpp replay_file.cpp replay_game.cpp
                     run_replays.cpp daily_ghost.cpp storage_replay_shelf.cpp)
target_link_libraries(vorla PRIVATE vorla_core vorla_gl vorla_openal vorla_web vorla_system)
# The version that replays name, as on the desktop.
target_compile_definitions(vorla PRIVATE VORLA_VERSION="${PROJECT_VERSION}")
add_dependencies(vorla vorla_web_fonts)
set_target_properties(vorla PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VORLA_SITE} LINK_DEPENDS "${VORLA_FONTS}")
target_link_options(vorla PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  "-sEXPORTED_FUNCTIONS=_main,_malloc,_free,_vorla_status,_vorla_controls,_vorla_back"
  "-sEXPORTED_RUNTIME_METHODS=UTF8ToString"
  --preload-file ${VORLA_FONT_DIR}@/fonts)

# The page's own files; the service worker's cache is named after the build, so a new one replaces it.
set(VORLA_SITE_FILES index.html manifest.webmanifest icon-192.png icon-512.png)
set(VORLA_SITE_OUTPUTS)
foreach(f ${VORLA_SITE_FILES})
  add_custom_command(OUTPUT ${VORLA_SITE}/${f}
                     COMMAND ${CMAKE_COMMAND} -E copy ${VORLA_SITE_SOURCE}/${f} ${VORLA_SITE}/${f}
                     DEPENDS ${VORLA_SITE_SOURCE}/${f} VERBATIM)
  list(APPEND VORLA_SITE_OUTPUTS ${VORLA_SITE}/${f})
endforeach()
add_custom_command(
  OUTPUT ${VORLA_SITE}/sw.js
  COMMAND ${CMAKE_COMMAND} -DSITE=${VORLA_SITE} -DSOURCE=${VORLA_SITE_SOURCE}/sw.js -P
          ${CMAKE_CURRENT_SOURCE_DIR}/web_stamp.cmake
  DEPENDS vorla ${VORLA_SITE_SOURCE}/sw.js ${VORLA_SITE_OUTPUTS} ${CMAKE_CURRENT_SOURCE_DIR}/web_stamp.cmake
  VERBATIM)
add_custom_target(vorla_site ALL DEPENDS ${VORLA_SITE}/sw.js ${VORLA_SITE_OUTPUTS})
