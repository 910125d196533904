// Frame step 20: the frame's pause and the page flip.
#include "game/game.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t kFramePauseMs = 50;  // milliseconds: at most 20 frames a second

}  // namespace

// The first frame is drawn on page 0 but page 1, still blank, goes on display at
// its end: the first picture is never shown. Kept (docs/BEHAVIOUR.md).
void EndFrame(GameState& game) {
    SetRotorSound(game.speed, game.health);
    Delay(kFramePauseMs);
    SetActivePage(game.shownPage);
    game.shownPage = static_cast<int16_t>(1 - game.shownPage);
    SetVisualPage(game.shownPage);
    ClearDevice();
}
