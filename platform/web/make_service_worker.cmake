# Writes the service worker for the files of a browser build: its build name is a
# hash of those files, so that any change of the build is a new worker.
#   cmake -DFOLDER=... -DFILES=a,b,c -DTEMPLATE=... -P make_service_worker.cmake
string(REPLACE "," ";" FILES "${FILES}")
set(contents "")
set(list "")
foreach(name ${FILES})
  file(SHA256 ${FOLDER}/${name} hash)
  string(APPEND contents "${name} ${hash}\n")
  if(list STREQUAL "")
    set(list "'./${name}'")
  else()
    string(APPEND list ", './${name}'")
  endif()
endforeach()
string(SHA256 build "${contents}")
string(SUBSTRING ${build} 0 16 ROTORFIRE_WEB_BUILD)
set(ROTORFIRE_WEB_FILES "'./', ${list}")
configure_file(${TEMPLATE} ${FOLDER}/sw.js @ONLY)
