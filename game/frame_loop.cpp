// The frame loop: one pass per frame in a fixed order, then the end screen.
#include "cockpit/cockpit.h"
#include "game/game.h"
#include "platform/platform.h"
#include "raster/raster.h"
#include "world/world.h"

namespace {

constexpr uint32_t kFramePauseMs = 50;

void RunEndScreen(const GameState& game) {
    // The end screen depends on the enemies left alone, not on what ended the game.
    if (game.enemiesLeft == 0) {
        SpinZoomScreen(game.shownPage);
    } else {
        MeltScreen(game.shownPage);
    }
}

}  // namespace

void RunFrame(GameState& game) {
    PollControls(game);
    UpdateAim(game);
    UpdateFlight(game);
    EaseCrosshair(game);
    DrawHorizon(game);
    UpdateScenery(game);
    DrawCrosshair(game);
    DrawAltitudeGauge(game);
    CheckSurvival(game);
    ApplyFlightLimits(game);
    UpdateBoundaryMessage(game);
    UpdateCompassText(game);
    UpdateGun(game);
    UpdateMissile(game);
    DrawRadarScope(game);
    UpdateEnemies(game);
    ResolveLock(game);
    if (game.enemiesLeft == 0) game.gameOver = 1;
    if (game.showCockpit == 1) DrawCockpitFrame(game);
    // The game logic above is the same whichever of the two is shown.
    if (game.showMap == 1) {
        DrawMapScreen(game);
    } else {
        DrawStatusText(game);
    }
    EndFrame(game);
}

// The first frame is drawn on page 0 but page 1, still blank, goes on display at
// its end: the first picture is never shown. Faithful.
void EndFrame(GameState& game) {
    Delay(kFramePauseMs);
    SetActivePage(game.shownPage);
    game.shownPage = static_cast<int16_t>(1 - game.shownPage);
    SetVisualPage(game.shownPage);
    ClearDevice();
}

void RunGame(GameState& game) {
    do {
        RunFrame(game);
    } while (game.gameOver == 0);
    RunEndScreen(game);
    CloseGraph();
}
