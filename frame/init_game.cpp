// Start-up: the initial state, the seed, the world, the screen.
#include "frame/frame.h"
#include "game/game.h"
#include "platform/platform.h"
#include "world/world.h"

void InitGame(GameState& game) {
    game = GameState{};
    SetText(game.compassText, "--N---NE---E---SE---S---SV---V---NV---N--");
    Randomize();
    // The enemies take their rolls before the scenery: one seed fixes both.
    GenerateEnemies(game);
    GenerateScenery(game);
    InitGraph(15, 30001, "KESTRAN");
    game.shownPage = 0;
    SetTextStyle(2, 0, 1);
    SetTextJustify(1, 1);
}
