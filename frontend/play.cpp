#include "frontend/play.h"

#include <cstdio>

#include "frontend/summary.h"
#include "game/game.h"
#include "platform/platform.h"
#include "platform/session.h"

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
    return settings;
}

void FlyOneGame(GameState& game, uint32_t& frames, int16_t& healthBeforeLastFrame) {
    InitGame(game);
    frames = 0;
    do {
        healthBeforeLastFrame = game.health;
        RunFrame(game);
        ++frames;
    } while (game.gameOver == 0);
    SetEndScreenRunning(true);
    RunEndScreen(game);
    SetEndScreenRunning(false);
}

int PlayGames(const Options& options) {
    ConfigureSession(SettingsFrom(options));
    if (options.seedGiven) UseSeed(options.seed);
    static GameState game;
    static Overlay summary;
    for (;;) {
        uint32_t frames = 0;
        int16_t healthBefore = 0;
        FlyOneGame(game, frames, healthBefore);
        if (options.verbose) std::fprintf(stderr, "rotorfire: seed %u\n", SeedInUse());
        if (options.once) break;
        BuildSummaryOverlay(summary, RecordFlight(game, healthBefore, SeedInUse(), frames));
        ShowOverlay(&summary);
        const MenuKey key = WaitForMenuKey();
        ShowOverlay(nullptr);
        if (key == MenuKey::Escape) break;
        // Enter flies a new world; R the same one again, exactly as it was.
        if (key == MenuKey::R) {
            UseSeed(SeedInUse());
        } else {
            UseClockSeed();
        }
    }
    CloseGraph();
    return 0;
}
