# Copies beside the installed rotorfire.exe the DLLs it imports from the libraries of
# windows/libraries.sh, and theirs in turn, each with its licence into licences/;
# Windows' own DLLs stay behind. Names are matched without case, as Windows does. Run
# at install time (windows/windows.cmake) with OBJDUMP, LIBRARIES and EXECUTABLE set.
cmake_policy(PUSH)
cmake_policy(SET CMP0057 NEW)  # IN_LIST
# Each DLL's licence, as windows/libraries.sh names it.
set(licence_of_sdl2.dll sdl2)
set(licence_of_zlib1.dll zlib)
set(licence_of_libpng16.dll libpng)
set(licence_of_libgif-7.dll giflib)
set(licence_of_libsqlite3-0.dll sqlite)
file(GLOB available RELATIVE ${LIBRARIES}/bin ${LIBRARIES}/bin/*.dll)
get_filename_component(folder ${EXECUTABLE} DIRECTORY)
set(pending ${EXECUTABLE})
set(copied)
while(pending)
  list(POP_FRONT pending file)
  execute_process(COMMAND ${OBJDUMP} -p ${file} OUTPUT_VARIABLE imports
                  COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" names "${imports}")
  foreach(line IN LISTS names)
    string(REPLACE "DLL Name: " "" name "${line}")
    string(TOLOWER "${name}" wanted)
    foreach(dll IN LISTS available)
      string(TOLOWER "${dll}" candidate)
      if(candidate STREQUAL wanted AND NOT dll IN_LIST copied)
        if(NOT licence_of_${candidate})
          message(FATAL_ERROR "install_dlls.cmake: no licence known for ${dll}")
        endif()
        list(APPEND copied ${dll})
        list(APPEND pending ${LIBRARIES}/bin/${dll})
        file(INSTALL ${LIBRARIES}/bin/${dll} DESTINATION ${folder})
        file(INSTALL ${LIBRARIES}/licences/${licence_of_${candidate}}.txt
             DESTINATION ${folder}/licences)
      endif()
    endforeach()
  endforeach()
endwhile()
cmake_policy(POP)
