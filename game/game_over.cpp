// Frame step 16, and how a game ends: whatever ends it says so in the state.
#include "game/game.h"

void EndIfNoEnemyLeft(GameState& game) {
    if (game.enemiesLeft != 0) return;
    game.gameOver = 1;
    NoteEnding(game, GameEnding::AllDestroyed);
}

// Two endings in one frame keep the weightier: the last enemy destroyed outweighs
// being shot down, which outweighs a crash, which outweighs leaving.
void NoteEnding(GameState& game, GameEnding ending) {
    if (ending > game.ending) game.ending = ending;
}
