// The flight log: every finished flight kept with its demo, in a SQLite file
// ($XDG_DATA_HOME/rotorfire/flights.sqlite). Write-ahead logging, one transaction
// per flight, parameterised statements only; the schema is versioned and migrated
// from its first version on. A log that cannot be used says why in one line and
// the game plays on without it: a damaged file is moved aside and a new one
// started, a file from a newer version is left alone, an unwritable folder or a
// full disk leaves the game without the log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/game_state.h"

// What helped a flight along. God mode is proven by the replay; the others are as
// the recording game declared them.
struct Assists {
    bool godMode = false;
    bool rewound = false;
    bool loaded = false;     // started from a saved state
    bool takenOver = false;  // flown on from another demo
    bool Any() const { return godMode || rewound || loaded || takenOver; }
};

struct LoggedFlight {
    int64_t id = 0;
    int64_t startedAt = 0;  // seconds since 1970, UTC
    uint32_t seed = 0;
    int32_t score = 0;
    int32_t enemiesDestroyed = 0;
    uint32_t frames = 0;
    GameEnding ending = GameEnding::None;
    Assists assists;
    bool finished = false;  // an unfinished flight (the game was killed) is never ranked
    uint16_t gameVersionMajor = 0, gameVersionMinor = 0;
    uint64_t finalPictureHash = 0, finalNumbersHash = 0;
};

struct FlightLog {
    void* database = nullptr;  // sqlite3*, open while usable
    std::string path;
};

constexpr int kFlightLogSchemaVersion = 1;

// Opens the log at path, creating it and its folder. False when the game must do
// without it; message then holds the one line to show. A damaged file is moved
// aside: true, with message saying where it went.
bool OpenFlightLog(FlightLog& log, const std::string& path, std::string& message);
void CloseFlightLog(FlightLog& log);
bool FlightLogOpen(const FlightLog& log);

// Adds a flight and its demo in one transaction. The same demo (the same bytes)
// again adds nothing: added is false and id is the flight that has it.
bool AddFlight(FlightLog& log, const LoggedFlight& flight, const std::vector<uint8_t>& demo,
               int64_t& id, bool& added, std::string& error);

// The flight that has this demo (the same bytes): id, or 0 when none has it.
bool FindDemo(FlightLog& log, const std::vector<uint8_t>& demo, int64_t& id, std::string& error);

enum class FlightOrder { NewestFirst, BestFirst };

// The flights (without their demos), at most limit of them (0: all). BestFirst
// ranks finished flights without assists by score, the earlier first among
// equals, then the rest.
bool ListFlights(FlightLog& log, FlightOrder order, int limit, std::vector<LoggedFlight>& flights,
                 std::string& error);

// One flight and its demo; false with error when there is no such flight.
bool FindFlight(FlightLog& log, int64_t id, LoggedFlight& flight, std::vector<uint8_t>& demo,
                std::string& error);

// The hall of fame: the best finished flights without assists (at most limit),
// where the given flight ranks among them (1 first; 0 when it is not ranked), and
// the best assisted flight (id 0 when there is none).
struct HallOfFame {
    std::vector<LoggedFlight> best;
    int64_t rank = 0;
    LoggedFlight bestAssisted;
};
bool ReadHallOfFame(FlightLog& log, int64_t flightId, int limit, HallOfFame& hall,
                    std::string& error);
