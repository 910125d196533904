// The frame loop and the start-up: above every step of the game, which they call
// in order. The program runs games through its one game loop (loop/game_loop.h);
// tests, tools and benchmarks drive frames directly.
#pragma once

#include "game/game_state.h"

// Fills the state, seeds the random numbers, generates the world and opens the
// screen. Called once per game, before the first frame.
void InitGame(GameState& game);

// One frame, steps 1 to 20 in order. Called by the game loop once per frame; the
// next frame follows unless this one ended the game (step 21).
void RunFrame(GameState& game);

// After the last frame: the victory spin when no enemy is left, else the melt.
// Called by the game loop.
void RunEndScreen(const GameState& game);
