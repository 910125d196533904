# The score server's Debian package, apart from the game's so that the game's stays
# small: `make package` (or the target server_package after building build-web/)
# writes build/rotorfire-server_<version>_<arch>.deb with the server, its manual page
# and the browser build that the board's "Watch" links open. Included by
# packaging/package.cmake, whose layout and CPack settings it shares.
set(ROTORFIRE_WEB_BUILD "${PROJECT_SOURCE_DIR}/build-web" CACHE PATH
    "The browser build that the server's package carries (make web)")

foreach(pair "docs/rotorfire-server.1;rotorfire-server.1.gz"
             "packaging/server-changelog;server-changelog.gz")
  list(GET pair 0 source)
  list(GET pair 1 output)
  add_custom_command(OUTPUT ${package_dir}/${output}
                     COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/${source}
                             -DOUTPUT=${package_dir}/${output}
                             -P ${CMAKE_CURRENT_LIST_DIR}/gzip.cmake
                     DEPENDS ${PROJECT_SOURCE_DIR}/${source} ${CMAKE_CURRENT_LIST_DIR}/gzip.cmake
                     VERBATIM)
  list(APPEND server_gzipped_files ${package_dir}/${output})
endforeach()
add_custom_target(rotorfire_server_package_files ALL DEPENDS ${server_gzipped_files})

install(TARGETS rotorfire-server RUNTIME DESTINATION bin COMPONENT server EXCLUDE_FROM_ALL)
install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
                --remove-section=.note \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/rotorfire-server\"
                COMMAND_ERROR_IS_FATAL ANY)"
        COMPONENT server EXCLUDE_FROM_ALL)
install(FILES ${ROTORFIRE_WEB_BUILD}/index.html ${ROTORFIRE_WEB_BUILD}/rotorfire.js
              ${ROTORFIRE_WEB_BUILD}/rotorfire.wasm ${ROTORFIRE_WEB_BUILD}/rotorfire-audio.js
        DESTINATION ${CMAKE_INSTALL_DATADIR}/rotorfire-server/web COMPONENT server EXCLUDE_FROM_ALL)
install(FILES ${package_dir}/rotorfire-server.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT server EXCLUDE_FROM_ALL)
install(FILES ${package_dir}/server-changelog.gz RENAME changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/rotorfire-server COMPONENT server EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/docs/server.md ${package_dir}/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/rotorfire-server COMPONENT server EXCLUDE_FROM_ALL)

# The game's CPack settings, then what differs.
file(WRITE ${CMAKE_BINARY_DIR}/CPackServerConfig.cmake "
include(\"${CMAKE_BINARY_DIR}/CPackConfig.cmake\")
set(CPACK_PACKAGE_NAME rotorfire-server)
set(CPACK_PACKAGE_FILE_NAME rotorfire-server-${PROJECT_VERSION}-Linux)
set(CPACK_INSTALL_CMAKE_PROJECTS \"${CMAKE_BINARY_DIR};${PROJECT_NAME};server;/\")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY \"score server for Rotorfire that replays every flight\")
set(CPACK_PACKAGE_DESCRIPTION \"Rotorfire's players send their flights to this server as demos.
It replays each one in a worker process of its own, with a time limit, a
memory limit and no network, and keeps the score that the replay computed,
so every entry on its board is a proven one. It serves the board as a page,
and the game's browser build so that anyone can watch how a score was made.
A board of the day ranks the world that everyone flies that day.
It keeps its board in SQLite, or in PostgreSQL for several servers.\")
")
add_custom_target(server_package
                  COMMAND ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackServerConfig.cmake
                  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                  DEPENDS rotorfire-server rotorfire_server_package_files
                  VERBATIM)
