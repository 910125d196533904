#include "frontend/play.h"

#include <cstdio>
#include <string>

#include "frontend/flight.h"
#include "frontend/kept_flights.h"
#include "frontend/screens.h"
#include "frontend/summary.h"
#include "loop/game_loop.h"
#include "platform/platform.h"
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

// The summary's choice; a page, which cannot close itself, offers no quitting.
MenuChoice ChooseOnSummary(bool offerQuit) {
    for (;;) {
        const MenuChoice choice = WaitForMenuChoice();
        if (choice != MenuChoice::Quit || offerQuit || QuitRequested()) return choice;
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
    for (;;) {
        // Every flight records itself for the flight log, unless that is off.
        const KeptFlight kept = BeginKeptFlight();
        FlightMode flight{.timeline = timeline,
                          .writer = kept.recording.empty() ? nullptr : &writer,
                          .recordPath = kept.recording,
                          .force = true,
                          .recordingOptional = true,
                          .start = start};
        start = nullptr;
        const GameRun run = RunGameLoop(game, flight);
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
        HallOfFameRows hall;
        KeepFlight(kept, record, flight.finished, hall);
        if (options.once || run.quit) break;
        BuildSummaryOverlay(summary, record, options.offerQuit, hall);
        ShowOverlay(&summary);
        const MenuChoice choice = ChooseOnSummary(options.offerQuit);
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
