#include "frontend/play.h"

#include <cstdio>
#include <string>

#include "frontend/flight.h"
#include "frontend/summary.h"
#include "loop/game_loop.h"
#include "platform/platform.h"

SessionSettings SettingsFrom(const Options& options) {
    SessionSettings settings;
    settings.fullscreen = options.fullscreen;
    if (options.windowWidth != 0) {
        settings.windowWidth = options.windowWidth;
        settings.windowHeight = options.windowHeight;
    }
    if (options.scale != 0) {
        settings.windowWidth = options.scale * kScreenWidth;
        settings.windowHeight = options.scale * kScreenHeight;
        settings.integerScale = true;
    }
    settings.classicKeys = options.classicKeys;
    settings.classicMouse = options.classicMouse;
    settings.verbose = options.verbose;
    settings.mute = options.mute;
    settings.volume = options.volume;
    settings.gamepads = !options.noGamepad;
    settings.rewindSeconds = options.rewindSeconds;
    settings.saveFile = options.savePath;
    return settings;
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
    ConfigureSession(SettingsFrom(options));
    Timeline* timeline = ProgramTimeline(options.timelineLimits);
    if (timeline == nullptr) return 1;
    static SavedState state;
    if (!options.loadPath.empty() && !CheckStateFile(options.loadPath, *timeline, state)) return 2;
    if (!OpenDisplayOrSay()) return 1;
    if (options.seedGiven) UseSeed(options.seed);
    if (!options.loadPath.empty()) UseSeed(state.demo.header.seed);
    static GameState game;
    static Overlay summary;
    const SavedState* start = options.loadPath.empty() ? nullptr : &state;
    for (;;) {
        FlightMode flight{.timeline = timeline, .start = start};
        start = nullptr;
        const GameRun run = RunGameLoop(game, flight);
        if (options.verbose) std::fprintf(stderr, "rotorfire: seed %u\n", SeedInUse());
        if (flight.startFailed) {
            CloseGraph();
            return 2;
        }
        if (options.once || run.quit) break;
        FlightRecord record = RecordFlight(game, SeedInUse(), run.frames);
        record.assists = flight.Assists();
        BuildSummaryOverlay(summary, record, options.offerQuit);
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
    CloseGraph();
    return 0;
}
