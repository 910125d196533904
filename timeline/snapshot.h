// A snapshot, taken between two frames: the game state and the platform's state
// that the game can read (platform/session.h). With the inputs of the frames after
// it, it decides every one of them and every picture they show. Keyframes and
// state files are snapshots.
#pragma once

#include "game/game_state.h"
#include "platform/session.h"

struct Snapshot {
    GameState game;
    PlatformState platform;
};

// Between two frames. Copies some 10 KB and allocates nothing.
void TakeSnapshot(const GameState& game, Snapshot& snapshot);

// Puts a snapshot back: the next frame runs as it did after the snapshot was taken
// (RestorePlatformState: every page cleared; presses for a state file's).
void RestoreSnapshot(const Snapshot& snapshot, GameState& game, bool presses);
