/*
 * Copies the game state and the platform's readable state into a snapshot, and puts both back.
 */
#include "timeline/snapshot.h"

void TakeSnapshot(const GameState& game, Snapshot& snapshot) {
    snapshot.game = game;
    SavePlatformState(snapshot.platform);
}

void RestoreSnapshot(const Snapshot& snapshot, GameState& game, bool presses) {
    game = snapshot.game;
    RestorePlatformState(snapshot.platform, presses);
}
