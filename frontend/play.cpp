#include "frontend/play.h"

#include <cstdio>
#include <string>
#include <vector>

#include "frontend/flight.h"
#include "frontend/kept_flights.h"
#include "frontend/screens.h"
#include "frontend/summary.h"
#include "loop/game_loop.h"
#include "platform/file_bytes.h"
#include "platform/platform.h"
#include "platform/system.h"
#include "settings/settings_store.h"

namespace {

// The window as the run started, to tell what the player changed in it.
SessionSettings windowAtStart;

}  // namespace

SessionSettings SettingsFrom(const Options& options) {
    const PlayerSettings& stored = StoredSettings();
    SessionSettings settings = stored.session;
    if (stored.scale != 0) {
        settings.windowWidth = stored.scale * kScreenWidth;
        settings.windowHeight = stored.scale * kScreenHeight;
        settings.integerScale = true;
    }
    if (options.fullscreen) settings.fullscreen = true;
    if (options.windowWidth != 0) {
        settings.windowWidth = options.windowWidth;
        settings.windowHeight = options.windowHeight;
        settings.integerScale = false;
    }
    if (options.scale != 0) {
        settings.windowWidth = options.scale * kScreenWidth;
        settings.windowHeight = options.scale * kScreenHeight;
        settings.integerScale = true;
    }
    if (options.classicKeys) settings.classicKeys = true;
    if (options.classicMouse) settings.classicMouse = true;
    settings.verbose = options.verbose;
    if (options.mute) settings.mute = true;
    if (options.volume >= 0) settings.volume = options.volume;
    settings.gamepads = !options.noGamepad;
    if (options.rewindSeconds >= 0) settings.rewindSeconds = options.rewindSeconds;
    settings.saveFile = options.savePath;
    return settings;
}

void StartWindowSession(const Options& options) {
    ConfigureSession(SettingsFrom(options));
    UseBindings(StoredSettings().bindings);
    UseFrontScreens();
    windowAtStart = Settings();
}

void RememberSettings() {
    const SessionSettings& now = Settings();
    PlayerSettings& stored = StoredSettings();
    if (now.windowWidth != windowAtStart.windowWidth ||
        now.windowHeight != windowAtStart.windowHeight) {
        stored.session.windowWidth = now.windowWidth;
        stored.session.windowHeight = now.windowHeight;
        stored.scale = 0;
    }
    if (now.fullscreen != windowAtStart.fullscreen) stored.session.fullscreen = now.fullscreen;
    SaveStoredSettings();
}

bool OpenDisplayOrSay() {
    std::string error;
    if (OpenDisplay(error)) return true;
    std::fprintf(stderr, "rotorfire: %s\n", error.c_str());
    return false;
}

namespace {

// The score server U sends to, and the name: the command line's, else the settings'.
struct ServerChoice {
    std::string url;
    std::string name;
    std::string demoPath;  // where each flight is recorded for sending; "" for none
};

ServerChoice ServerFrom(const Options& options) {
    ServerChoice server;
    if (options.sender.start == nullptr) return server;
    server.url = options.serverUrl.empty() ? StoredSettings().serverUrl : options.serverUrl;
    server.name = options.playerName.empty() ? StoredSettings().playerName : options.playerName;
    const std::string folder =
        options.flightFolder.empty() ? os::FolderOf(os::UserFolder::Data) : options.flightFolder;
    std::string error;
    if (!server.url.empty() && !folder.empty() && os::MakeFolders(folder, error)) {
        server.demoPath = os::Join(folder, "last-flight.demo");
    }
    return server;
}

// U: the flight's demo goes to the server on a thread of the sender's, while the
// summary answers; the answer shows over the picture and goes to the terminal.
// Returns a choice the player made meanwhile, else None; sent says whether it went.
MenuChoice SendFromSummary(const Options& options, const ServerChoice& server,
                           const std::vector<uint8_t>& flown, bool& sent) {
    if (server.url.empty()) {
        ShowMessage("NO SCORE SERVER SET", "settings: [server] url");
        return MenuChoice::None;
    }
    if (server.name.empty()) {
        ShowMessage("NO NAME FOR THE BOARD", "settings: [server] name");
        return MenuChoice::None;
    }
    if (flown.empty()) {
        ShowMessage("THIS FLIGHT WAS NOT RECORDED");
        return MenuChoice::None;
    }
    options.sender.start(server.url, server.name, std::string(flown.begin(), flown.end()));
    sent = true;
    std::fprintf(stderr, "rotorfire: sending the flight to %s\n", server.url.c_str());
    MenuChoice choice = MenuChoice::None;
    std::string first, second, whole;
    // The message stays up while the answer is awaited (the sender gives up in
    // seconds); a choice made meanwhile is kept for when it came.
    while (!options.sender.done(first, second, whole)) {
        ShowMessage("SENDING THE FLIGHT...");
        const MenuChoice now = WaitForMenuChoice(100);
        if (now == MenuChoice::Quit) return now;
        if (now != MenuChoice::None && now != MenuChoice::Upload) choice = now;
    }
    ShowMessage(first, second);
    std::fprintf(stderr, "rotorfire: %s\n", whole.c_str());
    return choice;
}

// The summary's choice; a page, which cannot close itself, offers no quitting.
MenuChoice ChooseOnSummary(const Options& options, const ServerChoice& server,
                           const std::vector<uint8_t>& flown) {
    bool sent = false;
    for (;;) {
        MenuChoice choice = WaitForMenuChoice();
        if (choice == MenuChoice::Upload) {
            // One upload a flight: the server answers the same bytes the same.
            choice = sent ? MenuChoice::None : SendFromSummary(options, server, flown, sent);
            if (choice == MenuChoice::None) continue;
        }
        if (choice != MenuChoice::Quit || options.offerQuit || QuitRequested()) return choice;
    }
}

}  // namespace

int PlayGames(const Options& options) {
    // Before the window's session: a killed game's flight is replayed without one.
    StartKeepingFlights();
    StartWindowSession(options);
    Timeline* timeline = ProgramTimeline(options.timelineLimits);
    if (timeline == nullptr) return 1;
    static SavedState state;
    if (!options.loadPath.empty() && !CheckStateFile(options.loadPath, *timeline, state)) return 2;
    if (!OpenDisplayOrSay()) return 1;
    if (options.seedGiven) UseSeed(options.seed);
    if (!options.loadPath.empty()) UseSeed(state.demo.header.seed);
    static GameState game;
    static Overlay summary;
    static DemoWriter writer;
    const SavedState* start = options.loadPath.empty() ? nullptr : &state;
    const ServerChoice server = ServerFrom(options);
    std::vector<uint8_t> flown;  // the flight's demo, for U
    for (;;) {
        // Every flight records itself for the flight log, unless that is off; with the
        // log off, a flight still records itself for U when a score server is set.
        const KeptFlight kept = BeginKeptFlight();
        const std::string& recording = kept.recording.empty() ? server.demoPath : kept.recording;
        FlightMode flight{.timeline = timeline,
                          .writer = recording.empty() ? nullptr : &writer,
                          .recordPath = recording,
                          .force = true,
                          .recordingOptional = true,
                          .start = start};
        start = nullptr;
        FlyingKeptFlight(&kept, &game);
        const GameRun run = RunGameLoop(game, flight);
        FlyingKeptFlight(nullptr, nullptr);
        if (options.verbose) std::fprintf(stderr, "rotorfire: seed %u\n", SeedInUse());
        if (flight.startFailed) {
            AbandonDemoWriter(writer);
            DiscardKeptFlight(kept);
            StopKeepingFlights();
            CloseGraph();
            return 2;
        }
        FlightRecord record = RecordFlight(game, SeedInUse(), run.frames);
        record.assists =
            static_cast<uint8_t>(flight.Assists() | (run.godModeUsed ? kAssistGodMode : 0));
        if (flight.opened && !flight.finished) AbandonDemoWriter(writer);
        // Read before the log takes the recording in (and removes its file).
        std::string unread;
        flown.clear();
        if (!server.url.empty() && flight.finished &&
            !ReadFileBytes(recording, size_t{4} << 20, flown, unread)) {
            flown.clear();
        }
        HallOfFameRows hall;
        KeepFlight(kept, record, flight.finished, hall);
        if (options.once || run.quit) break;
        BuildSummaryOverlay(summary, record, options.offerQuit, hall);
        ShowOverlay(&summary);
        const MenuChoice choice = ChooseOnSummary(options, server, flown);
        ShowOverlay(nullptr);
        if (choice == MenuChoice::Quit) break;
        // Enter flies a new world; R the same one again, exactly as it was.
        if (choice == MenuChoice::FlySameWorld) {
            UseSeed(SeedInUse());
        } else {
            UseClockSeed();
        }
    }
    StopKeepingFlights();
    RememberSettings();
    CloseGraph();
    return 0;
}
