/*
 * Carries out the flight log commands for the log file in the user's data folder: listing flights,
 * importing a demo file, and playing or exporting a logged flight's demo. An import parses the
 * file and skips bytes already in the log. Otherwise it replays the demo in a windowless session,
 * takes score, ending and assists from the replay, and stores the flight with its bytes. Every
 * command closes the log before it returns and reports each failure as one line on standard error.
 * Exit codes: 2 for file or log trouble, 1 when no display opens, 3 when the replay goes out of
 * step.
 */
#include "frontend/flight_log_commands.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <vector>

#include "frontend/demos.h"
#include "frontend/play.h"
#include "platform/file_bytes.h"
#include "platform/platform.h"
#include "platform/session.h"
#include "platform/system.h"

namespace {

// Turns frames into seconds for the TIME column and for the start time of an imported file.
constexpr uint32_t kFramesPerSecond = 20;

void Say(const std::string& line) {
    std::fprintf(stderr, "rotorfire: %s\n", line.c_str());
}

// Prints the message whenever one is set, even when the log opens.
bool OpenOrSay(FlightLog& log) {
    std::string message;
    const bool open = OpenDataFolderLog(log, message);
    if (!message.empty()) Say(message);
    return open;
}

// Unfinished takes precedence over any ending. Left, None and any value not listed all print as
// left.
const char* EndingWord(const LoggedFlight& flight) {
    if (!flight.finished) return "unfinished";
    switch (flight.ending) {
        case GameEnding::AllDestroyed:
            return "victory";
        case GameEnding::ShotDown:
            return "shot down";
        case GameEnding::Crashed:
            return "crashed";
        case GameEnding::Left:
        case GameEnding::None:
        default:
            return "left";
    }
}

// Comma-joined, with no space: god mode plus loaded gives "god mode,loaded", and no assists gives
// "-".
std::string AssistWords(const Assists& assists) {
    std::string words;
    const auto add = [&words](bool on, const char* word) {
        if (!on) return;
        if (!words.empty()) words += ",";
        words += word;
    };
    add(assists.godMode, "god mode");
    add(assists.rewound, "rewound");
    add(assists.loaded, "loaded");
    add(assists.takenOver, "taken over");
    return words.empty() ? "-" : words;
}

// The windowless session a replay runs in.
bool StartReplaySession(const Options& options) {
    SessionSettings settings = SettingsFrom(options);
    settings.windowless = true;
    ConfigureSession(settings);
    return OpenDisplayOrSay();
}

}  // namespace

std::string FlightDataFolder() {
    return os::FolderOf(os::UserFolder::Data);
}

// An empty data folder gives false with a message, so no log file is ever opened without a folder.
bool OpenDataFolderLog(FlightLog& log, std::string& message) {
    const std::string folder = FlightDataFolder();
    if (folder.empty()) {
        message = "no home folder (HOME) for the flight log; flights are not logged";
        return false;
    }
    return OpenFlightLog(log, os::Join(folder, "flights.sqlite"), message);
}

// The file's modification time, less the flight's length: written at 1000 s with 1210 frames gives
// 1000 − 60 = 940. When the time cannot be read, the current time stands in for it.
int64_t StartedAtOfFile(const std::string& path, uint32_t frames) {
    std::error_code error;
    const auto changed = std::filesystem::last_write_time(os::PathOf(path), error);
    const int64_t written =
        error
            ? static_cast<int64_t>(std::time(nullptr))
            : static_cast<int64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                       std::chrono::file_clock::to_sys(changed).time_since_epoch())
                                       .count());
    return written - static_cast<int64_t>(frames / kFramesPerSecond);
}

bool ReplayForLog(const Demo& demo, LoggedFlight& flight, std::string& reason) {
    // Played straight through, with Escape ignored and no observer. When the replay goes out of
    // step, only reason is set.
    const DemoOutcome outcome = RunDemo(demo, false, nullptr, nullptr);
    if (outcome.outOfStep) {
        reason = OutOfStepLine(demo, outcome.outOfStepFrame);
        return false;
    }
    flight.seed = demo.header.seed;
    flight.score = outcome.score;
    flight.enemiesDestroyed = outcome.enemiesDestroyed;
    flight.frames = outcome.reached.frame;
    flight.ending = outcome.ending;
    // A cut-short demo never counts as finished, whatever its ending.
    flight.finished = !demo.cutShort && outcome.ending != GameEnding::None;
    // God mode shows in the replay; a version 1 demo declares nothing else.
    const uint8_t declared = demo.header.assists == kAssistsUnknown ? 0 : demo.header.assists;
    flight.assists = AssistsOf(declared);
    if (outcome.godModeUsed) flight.assists.godMode = true;
    flight.gameVersionMajor = demo.header.gameVersionMajor;
    flight.gameVersionMinor = demo.header.gameVersionMinor;
    flight.finalPictureHash = outcome.reached.pictureHash;
    flight.finalNumbersHash = outcome.reached.numbersHash;
    return true;
}

// Reads every flight, closes the log, then prints one row each. TIME is m:ss, so 1234 frames print
// as 1:01, and KILLS is destroyed over kEnemyCount.
int ListLoggedFlights(const Options& options) {
    FlightLog log;
    if (!OpenOrSay(log)) return 2;
    std::vector<LoggedFlight> flights;
    std::string error;
    const FlightOrder order = options.bestFirst ? FlightOrder::BestFirst : FlightOrder::NewestFirst;
    if (!ListFlights(log, order, 0, flights, error)) {
        Say(log.path + ": " + error);
        CloseFlightLog(log);
        return 2;
    }
    CloseFlightLog(log);
    std::printf("%6s  %-16s  %10s  %5s  %5s  %7s  %-10s  %s\n", "ID", "DATE", "WORLD", "SCORE",
                "KILLS", "TIME", "ENDING", "ASSISTS");
    for (const LoggedFlight& flight : flights) {
        const std::time_t when = static_cast<std::time_t>(flight.startedAt);
        const std::tm local = os::LocalTime(when);
        char date[32];
        std::strftime(date, sizeof(date), "%Y-%m-%d %H:%M", &local);
        const uint32_t seconds = flight.frames / kFramesPerSecond;
        char time[16];
        std::snprintf(time, sizeof(time), "%u:%02u", seconds / 60, seconds % 60);
        std::printf("%6" PRId64 "  %-16s  %10u  %5d  %2d/%-2d  %7s  %-10s  %s\n", flight.id, date,
                    flight.seed, flight.score, flight.enemiesDestroyed, kEnemyCount, time,
                    EndingWord(flight), AssistWords(flight.assists).c_str());
    }
    return 0;
}

// Static Demo, reused across calls. Failing to read or parse the file gives 2. The log is opened
// only after the demo parses.
int ImportFlight(const Options& options) {
    const std::string& path = options.importPath;
    static Demo demo;
    std::vector<uint8_t> bytes;
    std::string error;
    DemoError demoError = {};
    if (!ReadFileBytes(path, kMaxDemoFileBytes, bytes, error)) {
        Say(path + ": " + error);
        return 2;
    }
    if (!ReadDemo(bytes.data(), bytes.size(), demo, demoError)) {
        Say(path + ": not imported: " + demoError.message);
        return 2;
    }
    FlightLog log;
    if (!OpenOrSay(log)) return 2;
    // The same bytes again need no replay: they replayed when they came in.
    int64_t id = 0;
    // When the same bytes are already logged, it reports the existing flight and returns 0 without
    // opening a display.
    if (FindDemo(log, bytes, id, error) && id != 0) {
        CloseFlightLog(log);
        std::printf("%s: already in the log as flight %" PRId64 "\n", path.c_str(), id);
        return 0;
    }
    if (!StartReplaySession(options)) {
        CloseFlightLog(log);
        return 1;
    }
    LoggedFlight flight;
    const bool replayed = ReplayForLog(demo, flight, error);
    // The display is closed right after the replay, whatever its outcome, before the log is
    // written.
    CloseGraph();
    if (!replayed) {
        Say(path + ": not imported: " + error);
        CloseFlightLog(log);
        return 3;
    }
    // Set after the replay, because it needs the replayed frame count.
    flight.startedAt = StartedAtOfFile(path, flight.frames);
    bool added = false;
    const bool stored = AddFlight(log, flight, bytes, id, added, error);
    CloseFlightLog(log);
    if (!stored) {
        Say(log.path + ": " + error + "; " + path + " not imported");
        return 2;
    }
    // AddFlight can still find the flight already stored, with added false and the existing id.
    // Unfinished flights are stored but reported as not ranked.
    if (!added) {
        std::printf("%s: already in the log as flight %" PRId64 "\n", path.c_str(), id);
    } else if (!flight.finished) {
        std::printf("%s: imported as flight %" PRId64 ", unfinished after %u frames (not ranked)\n",
                    path.c_str(), id, flight.frames);
    } else {
        std::printf("%s: imported as flight %" PRId64 ", score %d\n", path.c_str(), id,
                    flight.score);
    }
    return 0;
}

namespace {

// The logged flight's demo, or one line on standard error.
bool LoggedDemo(int64_t id, Demo& demo, std::vector<uint8_t>& bytes) {
    FlightLog log;
    if (!OpenOrSay(log)) return false;
    LoggedFlight flight;
    std::string error;
    const bool found = FindFlight(log, id, flight, bytes, error);
    CloseFlightLog(log);
    if (!found) {
        Say(error);
        return false;
    }
    DemoError demoError = {};
    if (!ReadDemo(bytes.data(), bytes.size(), demo, demoError)) {
        Say("flight " + std::to_string(id) + ": " + demoError.message);
        return false;
    }
    return true;
}

}  // namespace

// The demo is parsed only to check the bytes; the caller gets the bytes.
bool LoggedFlightDemo(int64_t id, std::vector<uint8_t>& bytes) {
    static Demo demo;
    return LoggedDemo(id, demo, bytes);
}

int PlayLoggedFlight(const Options& options) {
    static Demo demo;
    std::vector<uint8_t> bytes;
    if (!LoggedDemo(options.playFlightId, demo, bytes)) return 2;
    return PlayLoadedDemo(options, demo);
}

// An existing path is refused unless --force is given, checked before the log is opened. The
// stored bytes are written out unchanged.
int ExportFlight(const Options& options) {
    const std::string& path = options.exportPath;
    if (!options.force && os::Exists(path)) {
        Say(path + ": already exists (--force replaces it)");
        return 2;
    }
    static Demo demo;
    std::vector<uint8_t> bytes;
    if (!LoggedDemo(options.exportId, demo, bytes)) return 2;
    std::string error;
    if (!WriteFileAtomically(path, bytes, false, error)) {
        Say(path + ": " + error);
        return 2;
    }
    std::fprintf(stderr, "rotorfire: flight %" PRId64 " written to %s (%zu frames)\n",
                 options.exportId, path.c_str(), demo.frames.size());
    return 0;
}
