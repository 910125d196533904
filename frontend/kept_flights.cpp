// Keeping the window's flights in the SQLite flight log (flightlog/).
#include "frontend/kept_flights.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "flightlog/flight_log.h"
#include "frontend/demos.h"
#include "frontend/flight_log_commands.h"
#include "platform/file_bytes.h"
#include "platform/session.h"
#include "platform/system.h"
#include "settings/settings_store.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kMostDemoBytes = size_t{256} << 20;  // far above 58 hours of flying

FlightLog keptLog;
std::string dataFolder;

void Say(const std::string& line) {
    std::fprintf(stderr, "rotorfire: %s\n", line.c_str());
}

// "flight-PID.demo" and what a killed game leaves: "flight-PID[-N].demo[.part]".
bool LeftByAGame(const std::string& name, int64_t& pid) {
    const std::string head = "flight-";
    if (name.compare(0, head.size(), head) != 0) return false;
    const bool part = name.size() > 5 && name.compare(name.size() - 5, 5, ".part") == 0;
    const std::string stem = part ? name.substr(0, name.size() - 5) : name;
    if (stem.size() < 5 || stem.compare(stem.size() - 5, 5, ".demo") != 0) return false;
    size_t at = head.size();
    long long number = 0;
    while (at < stem.size() && stem[at] >= '0' && stem[at] <= '9' && number < INT32_MAX)
        number = number * 10 + (stem[at++] - '0');
    if (at == head.size()) return false;
    pid = number;
    return true;
}

// A game of that process still flies (its recording is no leftover).
bool StillFlying(int64_t pid) {
    if (pid == os::ProcessId())
        return false;  // a game of ours never left one: an earlier process's
    return os::ProcessRuns(pid);
}

// A recording a game left behind goes into the log, replayed to find its numbers.
void KeepLeftover(const std::string& path) {
    static Demo demo;
    std::vector<uint8_t> bytes;
    std::string reason;
    DemoError error = {};
    if (!ReadFileBytes(path, kMostDemoBytes, bytes, reason)) {
        Say(path + ": " + reason);
        return;
    }
    std::error_code ignored;
    if (!ReadDemo(bytes.data(), bytes.size(), demo, error) || demo.frames.empty()) {
        // Killed before its first second reached the file: nothing was flown.
        if (error.kind == DemoErrorKind::kEmpty || error.kind == DemoErrorKind::kNone) {
            os::Remove(path);
        } else {
            Say(path + ": " + error.message + "; left as it is");
        }
        return;
    }
    LoggedFlight flight;
    if (!ReplayForLog(demo, flight, reason)) {
        Say(path + ": " + reason + "; left as it is");
        return;
    }
    flight.startedAt = StartedAtOfFile(path, flight.frames);
    int64_t id = 0;
    bool added = false;
    if (!AddFlight(keptLog, flight, bytes, id, added, reason)) {
        Say(keptLog.path + ": " + reason + "; " + path + " left as it is");
        return;
    }
    os::Remove(path);
    Say(std::string(flight.finished ? "a flight" : "an unfinished flight") + " of a game that " +
        "was stopped is in the log as flight " + std::to_string(id));
}

void KeepLeftovers() {
    std::vector<std::string> found;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(os::PathOf(dataFolder), error)) {
        int64_t pid = 0;
        const std::string name = os::Utf8Of(entry.path().filename());
        if (LeftByAGame(name, pid) && !StillFlying(pid)) found.push_back(os::Utf8Of(entry.path()));
    }
    if (found.empty()) return;
    // Replayed as fast as the game runs, without a window.
    const SessionSettings before = Settings();
    SessionSettings replay = before;
    replay.windowless = true;
    ConfigureSession(replay);
    for (const std::string& path : found)
        KeepLeftover(path);
    ConfigureSession(before);
    UseClockSeed();
}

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
    if (!ReadHallOfFame(keptLog, id, kHallOfFameRows, read, error)) {
        Say(keptLog.path + ": " + error);
        return;
    }
    for (const LoggedFlight& flight : read.best)
        hall.best[hall.count++] = EntryOf(flight, id);
    hall.rank = read.rank;
    hall.hasAssisted = read.bestAssisted.id != 0;
    if (hall.hasAssisted) hall.assisted = EntryOf(read.bestAssisted, id);
}

// The recording stays for the next start, under a name the next flight does not use.
void SetAside(const KeptFlight& kept, const std::string& path) {
    if (!os::Exists(path)) return;
    const std::string aside = kept.recording.substr(0, kept.recording.size() - 5) + "-" +
                              std::to_string(kept.startedAt) + ".demo" +
                              (path.size() > kept.recording.size() ? ".part" : "");
    std::string error;
    os::Replace(path, aside, error);
}

}  // namespace

void StartKeepingFlights() {
    CloseFlightLog(keptLog);
    if (!StoredSettings().keepFlights) return;
    dataFolder = FlightDataFolder();
    std::string message;
    const bool open = OpenDataFolderLog(keptLog, message);
    if (!message.empty()) Say(message);
    if (open) KeepLeftovers();
}

KeptFlight BeginKeptFlight() {
    if (!FlightLogOpen(keptLog)) return {};
    return {
        .recording = os::Join(dataFolder, "flight-" + std::to_string(os::ProcessId()) + ".demo"),
        .startedAt = static_cast<int64_t>(std::time(nullptr))};
}

namespace {

// A finished demo file into the log with the numbers the game had at its end; 0,
// with one line said, when it cannot be.
int64_t KeepDemoFile(const std::string& path, const FlightRecord& record, int64_t startedAt) {
    static Demo demo;
    std::vector<uint8_t> bytes;
    std::string error;
    DemoError demoError = {};
    if (!ReadFileBytes(path, kMostDemoBytes, bytes, error) ||
        !ReadDemo(bytes.data(), bytes.size(), demo, demoError) || demo.checkpoints.empty()) {
        Say(path + ": " + (error.empty() ? demoError.message : error) +
            "; the flight is not logged");
        return 0;
    }
    LoggedFlight flight;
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
        Say(keptLog.path + ": " + error + "; " + path + " is not logged");
        return 0;
    }
    return id;
}

}  // namespace

int64_t KeepFlight(const KeptFlight& kept, const FlightRecord& record, bool finished,
                   HallOfFameRows& hall) {
    hall = {};
    if (kept.recording.empty()) return 0;
    if (!finished) {
        SetAside(kept, kept.recording + ".part");
        return 0;
    }
    const int64_t id = KeepDemoFile(kept.recording, record, kept.startedAt);
    if (id == 0) {
        // It stays in the data folder: the next start keeps it.
        SetAside(kept, kept.recording);
        return 0;
    }
    os::Remove(kept.recording);
    ReadHall(id, hall);
    return id;
}

int64_t KeepRecordedFlight(const std::string& path, const FlightRecord& record, int64_t startedAt) {
    if (!FlightLogOpen(keptLog)) return 0;
    return KeepDemoFile(path, record, startedAt);
}

void DiscardKeptFlight(const KeptFlight& kept) {
    if (kept.recording.empty()) return;
    os::Remove(kept.recording + ".part");
    os::Remove(kept.recording);
}

void StopKeepingFlights() {
    CloseFlightLog(keptLog);
}
