// Keeping flights in the flight log, the same in the window and in the page: each
// flight records itself through the demo writer and its finished recording goes
// into the log, and the summary's hall of fame is read back from it.
#include "frontend/kept_flights.h"

#include <cstdio>
#include <ctime>
#include <vector>

#include "demo/demo_format.h"
#include "frontend/flight_log_commands.h"
#include "frontend/kept_flights_log.h"
#include "platform/file_bytes.h"
#include "platform/system.h"

namespace {

// The one log that the window's and the page's StartKeepingFlights open and StopKeepingFlights
// closes.
FlightLog keptLog;
// Where each flight records itself; while empty, BeginKeptFlight starts no recording.
std::string recordingPath;

// justFlown marks the row of the flight just kept, so the summary can pick it out.
HallOfFameEntry EntryOf(const LoggedFlight& flight, int64_t id) {
    return {.score = flight.score,
            .enemiesDestroyed = flight.enemiesDestroyed,
            .frames = flight.frames,
            .startedAt = flight.startedAt,
            .justFlown = flight.id == id};
}

void ReadHall(int64_t id, HallOfFameRows& hall) {
    HallOfFame read;
    std::string error;
    // Asks for at most kHallOfFameRows best flights and the rank of flight id. On failure hall
    // stays as KeepFlight emptied it.
    if (!ReadHallOfFame(keptLog, id, kHallOfFameRows, read, error)) {
        SayAboutKeptFlights(keptLog.path + ": " + error);
        return;
    }
    for (const LoggedFlight& flight : read.best)
        hall.best[hall.count++] = EntryOf(flight, id);
    hall.rank = read.rank;
    // An id of 0 means the log gave no assisted flight.
    hall.hasAssisted = read.bestAssisted.id != 0;
    if (hall.hasAssisted) hall.assisted = EntryOf(read.bestAssisted, id);
}

}  // namespace

FlightLog& KeptFlightLog() {
    return keptLog;
}

void RecordKeptFlightsTo(const std::string& recording) {
    recordingPath = recording;
}

void SayAboutKeptFlights(const std::string& line) {
    std::fprintf(stderr, "rotorfire: %s\n", line.c_str());
}

Assists AssistsOf(uint8_t bits) {
    // kAssistsUnknown gives no assists at all, rather than having its bits read.
    if (bits == kAssistsUnknown) return {};
    return {.godMode = (bits & kAssistGodMode) != 0,
            .rewound = (bits & kAssistRewound) != 0,
            .loaded = (bits & kAssistLoadedState) != 0,
            .takenOver = (bits & kAssistTakenOver) != 0};
}

KeptFlight BeginKeptFlight() {
    // A closed log or no recording path means no recording and no kept flight. startedAt is the
    // wall clock in seconds.
    if (!FlightLogOpen(keptLog) || recordingPath.empty()) return {};
    return {.recording = recordingPath, .startedAt = static_cast<int64_t>(std::time(nullptr))};
}

int64_t KeepDemoFile(const std::string& path, const FlightRecord& record, int64_t startedAt) {
    // static, so one Demo is reused between calls rather than built anew each time; two calls must
    // not overlap.
    static Demo demo;
    std::vector<uint8_t> bytes;
    std::string error;
    DemoError demoError = {};
    if (!ReadFileBytes(path, kMaxDemoFileBytes, bytes, error) ||
        !ReadDemo(bytes.data(), bytes.size(), demo, demoError) || demo.checkpoints.empty()) {
        // The file's read error is named when there is one, else the demo parser's.
        SayAboutKeptFlights(path + ": " + (error.empty() ? demoError.message : error) +
                            "; the flight is not logged");
        return 0;
    }
    LoggedFlight flight;
    // The numbers are the game's as it ended; only the versions and the final hashes come from the
    // demo file.
    flight.startedAt = startedAt;
    flight.seed = record.seed;
    flight.score = record.score;
    flight.enemiesDestroyed = record.enemiesDestroyed;
    flight.frames = record.frames;
    flight.ending = record.ending;
    flight.assists = AssistsOf(record.assists);
    flight.finished = true;
    flight.gameVersionMajor = demo.header.gameVersionMajor;
    flight.gameVersionMinor = demo.header.gameVersionMinor;
    flight.finalPictureHash = demo.checkpoints.back().pictureHash;
    flight.finalNumbersHash = demo.checkpoints.back().numbersHash;
    int64_t id = 0;
    bool added = false;
    if (!AddFlight(keptLog, flight, bytes, id, added, error)) {
        SayAboutKeptFlights(keptLog.path + ": " + error + "; " + path + " is not logged");
        return 0;
    }
    return id;
}

int64_t KeepFlight(const KeptFlight& kept, const FlightRecord& record, bool finished,
                   HallOfFameRows& hall) {
    // hall is emptied first, so each early return leaves no rows from an earlier flight.
    hall = {};
    if (kept.recording.empty()) return 0;
    // An unfinished flight's recording is still the demo writer's .part file; each side decides
    // what becomes of it.
    if (!finished) {
        LeaveUnkeptRecording(kept, kept.recording + ".part");
        return 0;
    }
    const int64_t id = KeepDemoFile(kept.recording, record, kept.startedAt);
    if (id == 0) {
        LeaveUnkeptRecording(kept, kept.recording);
        return 0;
    }
    // The file is removed only once the log holds its bytes.
    os::Remove(kept.recording);
    ReadHall(id, hall);
    return id;
}

void DiscardKeptFlight(const KeptFlight& kept) {
    if (kept.recording.empty()) return;
    // Both names go, because the recording may still be the .part or may already be finished.
    os::Remove(kept.recording + ".part");
    os::Remove(kept.recording);
}

void StopKeepingFlights() {
    CloseFlightLog(keptLog);
}
