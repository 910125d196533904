// The frame loop: one pass per frame in a fixed order, then the end screen.
#include "cockpit/cockpit.h"
#include "frame/frame.h"
#include "game/game.h"
#include "platform/platform.h"
#include "raster/raster.h"
#include "world/world.h"

// Later steps draw over earlier ones; there is no depth buffer.
void RunFrame(GameState& game) {
    PollControls(game);                                 // 1 to 3
    UpdateAim(game);                                    // 4
    UpdateFlight(game);                                 // 5
    EaseCrosshair(game);                                // 6
    DrawHorizon(game);                                  // 7
    UpdateScenery(game);                                // 8
    DrawCrosshair(game);                                // 9
    DrawAltitudeGauge(game);                            // 10
    CheckSurvival(game);                                // 11
    ApplyFlightLimits(game);                            // 12
    UpdateBoundaryMessage(game);                        // 12
    UpdateCompassText(game);                            // 12
    UpdateGun(game);                                    // 13
    UpdateMissile(game);                                // 13
    DrawRadarScope(game);                               // 13
    UpdateEnemies(game);                                // 14
    ResolveLock(game);                                  // 15
    EndIfNoEnemyLeft(game);                             // 16
    if (game.showCockpit == 1) DrawCockpitFrame(game);  // 17
    // Everything above runs whether the map is shown or not, so looking at the
    // map never changes the game.
    if (game.showMap == 1) {
        DrawMapScreen(game);  // 18
    } else {
        DrawStatusText(game);  // 19
    }
    EndFrame(game);  // 20
}

// The choice depends on the enemies left alone: Escape in the frame the last
// enemy goes still earns the victory spin.
void RunEndScreen(const GameState& game) {
    SetRotorSound(game.speed, 0);  // the rotor winds down under the end screen
    if (game.enemiesLeft == 0) {
        SpinZoomScreen(game.shownPage);
    } else {
        MeltScreen(game.shownPage);
    }
}
