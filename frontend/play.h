// Playing: games in one window, one after another, each followed by its end
// screen and the summary, until the player quits. Called by main.
#pragma once

#include "frontend/options.h"
#include "game/game_state.h"
#include "platform/session.h"

// The window's settings that the options ask for.
SessionSettings SettingsFrom(const Options& options);

// Plays until the player quits; returns the exit status.
int PlayGames(const Options& options);

// Runs one game from a fresh state to its end screen; counts the frames and
// keeps the health the last frame's survival check judged.
void FlyOneGame(GameState& game, uint32_t& frames, int16_t& healthBeforeLastFrame);
