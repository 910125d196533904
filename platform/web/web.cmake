# The browser's build, included by the top CMakeLists.txt when ROTORFIRE_WEB is on:
# the game, the platform core with the browser backend, sound and the play loop,
# linked by emscripten into rotorfire.js and rotorfire.wasm beside the page.
set(WEB_SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/platform/web)

add_library(platform_web STATIC ${PLATFORM_CORE_SOURCES} platform/web/web_backend.cpp
                                platform/web/web_controls.cpp platform/web/web_sound.cpp
                                platform/web/web_site.cpp)
target_include_directories(platform_web PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(platform_web PRIVATE rotorfire_sound rotorfire_system)
target_compile_options(platform_web PRIVATE -Wconversion -Wshadow)

add_executable(rotorfire web/main.cpp)
set_target_properties(rotorfire PROPERTIES SUFFIX .js)
target_link_libraries(rotorfire PRIVATE rotorfire_play rotorfire_timeline rotorfire_demo
                                        rotorfire_game platform_web)
# The game sleeps in one place, the backend's YieldToBrowser, and Asyncify
# instruments exactly the functions that can call it, directly or through others:
# the whole-program analysis cannot miss one. That is main (the optimiser inlines
# the play loop, the frame loop and the end screens into it), the backend's yield
# and VisiblePageWritten, the platform's ClearDevice, PutPixel, Line and OutTextXY,
# and the raster routines that call them (13 functions, 6 KB of the program before the
# demo player joined main for ?demo=URL, with a second instance of the loop). The
# rest of the frame runs as plain WebAssembly.
# Calls through function pointers are left out of the analysis: no function whose
# address is taken can reach the sleep (the page's event handlers never sleep, nor
# does the summary's sender, whose fetch answers while the game waits).
# The in-memory files hold each flight's recording for U on the summary.
target_link_options(rotorfire PRIVATE
  -sASYNCIFY
  -sASYNCIFY_IGNORE_INDIRECT
  --js-library=${WEB_SOURCE_DIR}/web_library.js
  -sENVIRONMENT=web
  -sFILESYSTEM=1
  -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_FUNCTIONS=_main,_rotorfire_audio_start,_rotorfire_audio_render,_rotorfire_fly_again,_rotorfire_touch_control,_rotorfire_touch_stick,_rotorfire_page_goes)
set_property(TARGET rotorfire APPEND PROPERTY LINK_DEPENDS ${WEB_SOURCE_DIR}/web_library.js)

# The page, the audio worklet, the web app manifest and its icons go beside the
# program; then the service worker that keeps them all for playing offline.
set(ICON_DIR ${CMAKE_CURRENT_SOURCE_DIR}/packaging/icons)
set(WEB_PAGE_FILES index.html:index.html audio_worklet.js:rotorfire-audio.js
                   manifest.webmanifest:manifest.webmanifest)
set(WEB_PAGE_OUTPUTS)
foreach(pair ${WEB_PAGE_FILES})
  string(REPLACE ":" ";" names ${pair})
  list(GET names 0 source)
  list(GET names 1 target)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${target}
                     COMMAND ${CMAKE_COMMAND} -E copy ${WEB_SOURCE_DIR}/${source}
                             ${CMAKE_BINARY_DIR}/${target}
                     DEPENDS ${WEB_SOURCE_DIR}/${source})
  list(APPEND WEB_PAGE_OUTPUTS ${CMAKE_BINARY_DIR}/${target})
endforeach()
foreach(size 192 512)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/icon-${size}.png
                     COMMAND ${CMAKE_COMMAND} -E copy ${ICON_DIR}/rotorfire-${size}.png
                             ${CMAKE_BINARY_DIR}/icon-${size}.png
                     DEPENDS ${ICON_DIR}/rotorfire-${size}.png)
  list(APPEND WEB_PAGE_OUTPUTS ${CMAKE_BINARY_DIR}/icon-${size}.png)
endforeach()
set(WEB_OFFLINE_FILES index.html,rotorfire.js,rotorfire.wasm,rotorfire-audio.js,manifest.webmanifest,icon-192.png,icon-512.png)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/sw.js
                   COMMAND ${CMAKE_COMMAND} -DFOLDER=${CMAKE_BINARY_DIR}
                           -DFILES=${WEB_OFFLINE_FILES}
                           -DTEMPLATE=${WEB_SOURCE_DIR}/service_worker.js.in
                           -P ${WEB_SOURCE_DIR}/make_service_worker.cmake
                   VERBATIM
                   DEPENDS ${WEB_PAGE_OUTPUTS} rotorfire ${WEB_SOURCE_DIR}/service_worker.js.in
                           ${WEB_SOURCE_DIR}/make_service_worker.cmake)
add_custom_target(web_page ALL DEPENDS ${WEB_PAGE_OUTPUTS} ${CMAKE_BINARY_DIR}/sw.js)

# The frame-hash tool under Node (built on request): the same runs and demos as the
# native tool, for comparing the two builds number for number (tools/wasm-frame-hashes.sh).
add_library(platform_headless STATIC EXCLUDE_FROM_ALL ${PLATFORM_HEADLESS_SOURCES})
target_include_directories(platform_headless PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(platform_headless PUBLIC rotorfire_sound)
add_executable(frame_hashes EXCLUDE_FROM_ALL tools/frame_hashes.cpp)
target_link_libraries(frame_hashes PRIVATE rotorfire_timeline rotorfire_demo rotorfire_game
                                           platform_headless)
target_link_options(frame_hashes PRIVATE -sENVIRONMENT=node -sNODERAWFS=1
                    -sALLOW_MEMORY_GROWTH=1)
