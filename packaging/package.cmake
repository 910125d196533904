# The Debian package: `make package` (or `cmake --build build --target package`)
# writes build/rotorfire_<version>_<arch>.deb.
#
# Two layouts share the install rules. A plain `cmake --install` keeps bin/ and the
# uncompressed manual page (the rules in the top CMakeLists.txt) and adds the icons
# and the software-centre entry. The package takes the icons and the entry too, plus
# the component "debian", which nothing installs unless asked: the binary in games/
# as Debian's policy for games wants (the desktop entry's Exec=rotorfire finds it
# on Debian's default PATH), the manual page gzipped, and the files lintian expects
# under share/doc/rotorfire/. The packaging lives with the source, so to Debian this
# is a native package: its changelog is changelog.gz, and its version has no revision.
#
# A new version in project() needs an entry at the top of packaging/changelog and a
# release in rotorfire.metainfo.xml.in; tests/package_test.sh checks both.

# The project has no home yet, so the package names no Homepage, the copyright file
# no Source and the software-centre entry no home page or screenshots: each is
# optional. Two fields are required, and stand on made-up addresses until there is
# a real one: the package's Maintainer and the software-centre id.
set(ROTORFIRE_MAINTAINER "Rotorfire developers <rotorfire@example.org>" CACHE STRING
    "The Debian package's Maintainer field")
# The software-centre id: the project's domain reversed. Never change it once released.
set(ROTORFIRE_APPSTREAM_ID "org.example.rotorfire")

set(package_dir ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_CURRENT_LIST_DIR}/rotorfire.metainfo.xml.in
               ${package_dir}/${ROTORFIRE_APPSTREAM_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${package_dir}/copyright @ONLY)

# Debian wants the manual page and the changelog gzipped without time stamps.
set(gzipped_files)
foreach(pair "docs/rotorfire.6;rotorfire.6.gz" "packaging/changelog;changelog.gz")
  list(GET pair 0 source)
  list(GET pair 1 output)
  add_custom_command(OUTPUT ${package_dir}/${output}
                     COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/${source}
                             -DOUTPUT=${package_dir}/${output}
                             -P ${CMAKE_CURRENT_LIST_DIR}/gzip.cmake
                     DEPENDS ${PROJECT_SOURCE_DIR}/${source} ${CMAKE_CURRENT_LIST_DIR}/gzip.cmake
                     VERBATIM)
  list(APPEND gzipped_files ${package_dir}/${output})
endforeach()
add_custom_target(rotorfire_package_files ALL DEPENDS ${gzipped_files})

# Both layouts: icons (drawn by tools/make_icon.py) and the software-centre entry.
set(icon_dir ${CMAKE_CURRENT_LIST_DIR}/icons)
foreach(size 64 256)
  install(FILES ${icon_dir}/rotorfire-${size}.png RENAME rotorfire.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          COMPONENT desktop_data)
endforeach()
install(FILES ${icon_dir}/rotorfire.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT desktop_data)
install(FILES ${package_dir}/${ROTORFIRE_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT desktop_data)

# The package only.
install(TARGETS rotorfire RUNTIME DESTINATION games COMPONENT debian EXCLUDE_FROM_ALL)
# Stripped as Debian's own tools do it: the symbols, the compiler's .comment and .note.
install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
                --remove-section=.note \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/games/rotorfire\"
                COMMAND_ERROR_IS_FATAL ANY)"
        COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/tools/desktop/rotorfire.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${package_dir}/rotorfire.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6
        COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${package_dir}/copyright
              ${package_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/rotorfire COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rotorfire)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${ROTORFIRE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "helicopter combat in 320x200 and 256 colours")
# Wrapped by hand: lintian wants the long description's lines under 80 columns.
set(CPACK_PACKAGE_DESCRIPTION [[
You fly a gunship over a world of hills, grass strips, clouds and houses,
and hunt ten enemy helicopters that wander the world and fire back. A radar,
a lock range and a crosshair that slides toward the nearest enemy help you
find them; god mode lets you learn to fly before they find you.

Every pixel is drawn by the game itself into a 320x200, 256-colour screen,
shown in a window or fullscreen. The game is deterministic: a seed and the
inputs of every frame replay a flight exactly, and two players can fly the
same world.]])
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};desktop_data;/"
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};debian;/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the binary links, found by dpkg-shlibdeps (from dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
