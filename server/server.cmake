# rotorfire-server: the score server (docs/server.md), included by the top
# CMakeLists.txt. Its libraries come from Debian: cpp-httplib, nlohmann-json, SQLite,
# libpqxx and OpenSSL's digests.
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(PQXX REQUIRED IMPORTED_TARGET libpqxx)
pkg_check_modules(LIBCRYPTO REQUIRED IMPORTED_TARGET libcrypto)

# Everything but main, for the tests and the benchmarks.
add_library(rotorfire_server_core STATIC
  server/board_page.cpp server/flight_json.cpp server/flight_store.cpp
  server/postgres_database.cpp server/request_parsing.cpp server/score_service.cpp
  server/server_options.cpp server/sqlite_database.cpp server/verification.cpp
  server/verify_worker.cpp)
target_include_directories(rotorfire_server_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(rotorfire_server_core PUBLIC rotorfire_replay rotorfire_daily
                      PkgConfig::HTTPLIB PkgConfig::SQLITE3 PkgConfig::PQXX
                      PkgConfig::LIBCRYPTO nlohmann_json::nlohmann_json CLI11::CLI11)
target_compile_options(rotorfire_server_core PRIVATE -Wshadow)

add_executable(rotorfire-server server/main.cpp)
# The backend is chosen at link time, so it comes after every library of the game.
target_link_libraries(rotorfire-server PRIVATE rotorfire_server_core rotorfire_replay
                      rotorfire_demo rotorfire_game platform_headless)
