# The Windows executable and its packages (preset windows; `make windows`,
# `make package-windows`). Included by the top CMakeLists.txt once rotorfire exists.
#
# rotorfire.exe is a Windows program (no console window opens when it starts from
# Explorer; platform/system_windows.cpp connects it to the console it was started
# from), with its icon, manifest and version in its resources. The C++ runtime and
# winpthread are linked in; the DLLs it imports beyond Windows' own are the libraries
# of windows/libraries.sh, which go beside it.
#
# `cmake --build build-windows --target package` writes
#   rotorfire-VERSION-windows-x64.zip         the game in a folder, to unpack anywhere
#   rotorfire-VERSION-windows-x64-setup.exe   its 64-bit NSIS installer

# ---- Resources: icon, manifest, version ----
set(windows_dir ${CMAKE_CURRENT_LIST_DIR})
set(windows_out ${CMAKE_BINARY_DIR}/windows)
file(MAKE_DIRECTORY ${windows_out})
find_program(ICOTOOL icotool REQUIRED)
set(icon_sizes 16 32 48 256)
list(TRANSFORM icon_sizes REPLACE "(.+)" "${PROJECT_SOURCE_DIR}/packaging/icons/rotorfire-\\1.png"
     OUTPUT_VARIABLE icon_pngs)
set(ROTORFIRE_ICON ${windows_out}/rotorfire.ico)
add_custom_command(OUTPUT ${ROTORFIRE_ICON}
                   COMMAND ${ICOTOOL} --create --output=${ROTORFIRE_ICON} ${icon_pngs}
                   DEPENDS ${icon_pngs} VERBATIM)
set(ROTORFIRE_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0)
set(ROTORFIRE_VERSION_COMMAS ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0)
set(ROTORFIRE_MANIFEST ${windows_out}/rotorfire.manifest)
configure_file(${windows_dir}/rotorfire.manifest ${ROTORFIRE_MANIFEST} @ONLY)
configure_file(${windows_dir}/rotorfire.rc.in ${windows_out}/rotorfire.rc @ONLY)
target_sources(rotorfire PRIVATE ${windows_out}/rotorfire.rc)
set_source_files_properties(${windows_out}/rotorfire.rc PROPERTIES
                            OBJECT_DEPENDS "${ROTORFIRE_ICON};${ROTORFIRE_MANIFEST}")

# A program of the Windows subsystem: started from Explorer it opens no console.
set_target_properties(rotorfire PROPERTIES WIN32_EXECUTABLE ON)
# Everything but the DLLs of the libraries linked in: libstdc++, libgcc and
# winpthread, which would otherwise be three more DLLs to ship.
target_link_options(rotorfire PRIVATE -static)

# ---- The tools the Wine tests run beside it ----
# Frame hashes and trigonometry digests, compared with the Linux build's (tests/windows/).
foreach(tool frame_hashes trig_samples)
  set_target_properties(${tool} PROPERTIES EXCLUDE_FROM_ALL OFF)
  target_link_options(${tool} PRIVATE -static)
endforeach()

# ---- What the packages hold ----
# At the top: the game, its DLLs, the player's README and the licences.
install(TARGETS rotorfire RUNTIME DESTINATION .)
# Windows' own DLLs are on every Windows; only the libraries' DLLs go along.
install(CODE "set(OBJDUMP \"${CMAKE_OBJDUMP}\")
              set(LIBRARIES \"${ROTORFIRE_WINDOWS_PREFIX}\")
              set(EXECUTABLE \"\${CMAKE_INSTALL_PREFIX}/rotorfire.exe\")")
install(SCRIPT ${windows_dir}/install_dlls.cmake)
configure_file(${windows_dir}/README.txt ${windows_out}/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${windows_out}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${windows_out}/README.txt ${windows_out}/LICENSE.txt DESTINATION .)
# The licence of every library in the package: the DLLs' go with them (above), and
# those of the libraries linked into the exe (the C++ runtime, the MinGW-w64 runtime,
# winpthread) here.
install(FILES /usr/share/doc/mingw-w64-x86-64-dev/copyright DESTINATION licences
        RENAME mingw-w64-runtime-and-winpthread.txt)
install(FILES /usr/share/doc/gcc-mingw-w64-base/copyright DESTINATION licences
        RENAME gcc-runtime-libstdc++.txt)
# cpp-httplib and nlohmann's JSON are compiled into the exe (the score server's client).
install(FILES ${ROTORFIRE_WINDOWS_PREFIX}/licences/httplib.txt DESTINATION licences
        RENAME cpp-httplib.txt)
install(FILES /usr/share/doc/nlohmann-json3-dev/copyright DESTINATION licences
        RENAME nlohmann-json.txt)

# ---- The zip and the installer ----
set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME Rotorfire)
set(CPACK_PACKAGE_VENDOR "Rotorfire developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Helicopter combat in 320x200 and 256 colours")
set(CPACK_PACKAGE_FILE_NAME rotorfire-${PROJECT_VERSION}-windows-x64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Rotorfire)
set(CPACK_PACKAGE_EXECUTABLES rotorfire Rotorfire)
set(CPACK_RESOURCE_FILE_LICENSE ${windows_out}/LICENSE.txt)
set(CPACK_STRIP_FILES ON)
# The installer: Debian's NSIS with its 64-bit stub, which installs into the 64-bit
# Program Files and registers in the 64-bit registry; its default 32-bit stub would
# need 32-bit Windows support that Wine on Debian does not have.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME Rotorfire)
set(CPACK_NSIS_DISPLAY_NAME "Rotorfire ${PROJECT_VERSION}")
set(CPACK_NSIS_MUI_ICON ${ROTORFIRE_ICON})
set(CPACK_NSIS_MUI_UNIICON ${ROTORFIRE_ICON})
set(CPACK_NSIS_INSTALLED_ICON_NAME rotorfire.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_CONTACT "rotorfire@example.org")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_MUI_FINISHPAGE_RUN rotorfire.exe)
set(CPACK_PROJECT_CONFIG_FILE ${windows_dir}/package_names.cmake)
include(CPack)
