// The window's side of keeping flights: the SQLite log in the data folder, each
// flight recorded beside it under the process's id, and what killed games left
// there kept at the next start.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "demo/demo_format.h"
#include "flightlog/flight_log.h"
#include "frontend/demos.h"
#include "frontend/flight_log_commands.h"
#include "frontend/kept_flights.h"
#include "frontend/kept_flights_log.h"
#include "platform/file_bytes.h"
#include "platform/session.h"
#include "platform/system.h"
#include "settings/settings_store.h"

namespace {

namespace fs = std::filesystem;

std::string dataFolder;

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
    if (!ReadFileBytes(path, kMaxDemoFileBytes, bytes, reason)) {
        SayAboutKeptFlights(path + ": " + reason);
        return;
    }
    std::error_code ignored;
    if (!ReadDemo(bytes.data(), bytes.size(), demo, error) || demo.frames.empty()) {
        // Killed before its first second reached the file: nothing was flown.
        if (error.kind == DemoErrorKind::kEmpty || error.kind == DemoErrorKind::kNone) {
            os::Remove(path);
        } else {
            SayAboutKeptFlights(path + ": " + error.message + "; left as it is");
        }
        return;
    }
    LoggedFlight flight;
    if (!ReplayForLog(demo, flight, reason)) {
        SayAboutKeptFlights(path + ": " + reason + "; left as it is");
        return;
    }
    flight.startedAt = StartedAtOfFile(path, flight.frames);
    int64_t id = 0;
    bool added = false;
    if (!AddFlight(KeptFlightLog(), flight, bytes, id, added, reason)) {
        SayAboutKeptFlights(KeptFlightLog().path + ": " + reason + "; " + path + " left as it is");
        return;
    }
    os::Remove(path);
    SayAboutKeptFlights(std::string(flight.finished ? "a flight" : "an unfinished flight") +
                        " of a game that was stopped is in the log as flight " +
                        std::to_string(id));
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
    CloseFlightLog(KeptFlightLog());
    RecordKeptFlightsTo("");
    if (!StoredSettings().keepFlights) return;
    dataFolder = FlightDataFolder();
    std::string message;
    const bool open = OpenDataFolderLog(KeptFlightLog(), message);
    if (!message.empty()) SayAboutKeptFlights(message);
    if (!open) return;
    KeepLeftovers();
    RecordKeptFlightsTo(
        os::Join(dataFolder, "flight-" + std::to_string(os::ProcessId()) + ".demo"));
}

// A killed game's recording is found in the data folder at the next start.
void FlyingKeptFlight(const KeptFlight*, const GameState*) {}

void LeaveUnkeptRecording(const KeptFlight& kept, const std::string& path) {
    SetAside(kept, path);
}

int64_t KeepRecordedFlight(const std::string& path, const FlightRecord& record, int64_t startedAt) {
    if (!FlightLogOpen(KeptFlightLog())) return 0;
    return KeepDemoFile(path, record, startedAt);
}
