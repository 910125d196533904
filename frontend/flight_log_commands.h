// The flight log on the command line: --flights prints it (newest first, or with
// --best by score), --import adds a demo after replaying it, --play-flight shows a
// logged flight with the demo player's controls, --export writes its demo. Each
// returns the program's exit status: 0 done, 1 no window, 2 a log, flight or file
// that cannot be used, 3 a demo that does not replay as recorded. Called by main.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "demo/demo_format.h"
#include "flightlog/flight_log.h"
#include "frontend/options.h"
#include "frontend/summary.h"

int ListLoggedFlights(const Options& options);
int ImportFlight(const Options& options);
int PlayLoggedFlight(const Options& options);
int ExportFlight(const Options& options);

// The demo of the logged flight id, for --submit ID; false after saying why in a line.
bool LoggedFlightDemo(int64_t id, std::vector<uint8_t>& bytes);

// A demo that --record finished, kept in the log (opened by StartKeepingFlights)
// with the numbers its game ended with; the file stays. The flight's id, or 0.
int64_t KeepRecordedFlight(const std::string& path, const FlightRecord& record, int64_t startedAt);

// $XDG_DATA_HOME/rotorfire (else ~/.local/share/rotorfire); "" without a home.
std::string FlightDataFolder();

// Opens the log in the data folder; false, with the one line to show in message,
// when the game must do without it (message may hold a line on true too: a damaged
// log moved aside).
bool OpenDataFolderLog(FlightLog& log, std::string& message);

// Replays a demo without showing it (the session must be windowless) to find what
// it came to: the log's row of it, but for startedAt. Nothing but the replay counts:
// the score, the kills, the ending, the frames and god mode are the replay's. False,
// with one line's reason, when it does not replay as recorded.
bool ReplayForLog(const Demo& demo, LoggedFlight& flight, std::string& reason);

// When the flight in the demo file started: the file's last write less the time flown.
int64_t StartedAtOfFile(const std::string& path, uint32_t frames);

// The flight's assists from the demo format's kAssist* bits.
Assists AssistsOf(uint8_t bits);
