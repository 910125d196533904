// Start-up, the frame loop, the controls and the flight model. The frame's
// steps are numbered as RunFrame (game/frame_loop.cpp) calls them.
#pragma once

#include "game/game_state.h"

// Fills the state, seeds the random numbers, generates the world and opens the
// screen. Called once per game, before the first frame.
void InitGame(GameState& game);

// Runs frames until one ends with gameOver set, then the end screen and CloseGraph.
// Called once by main.
void RunGame(GameState& game);

// One frame, steps 1 to 20. Called by RunGame; tests, demos and benchmarks drive it directly.
void RunFrame(GameState& game);

// After the last frame: the victory spin when no enemy is left, else the melt.
// Called by RunGame, and by the front end, which keeps the screen open afterwards.
void RunEndScreen(const GameState& game);

// Frame steps 1 to 3: mouse poll, the fourteen keys, fire requests.
void PollControls(GameState& game);

// Frame step 4: the aim cursor follows the mouse or the arrow keys.
void UpdateAim(GameState& game);

// Frame step 5: steering terms, climb, turn and travel from the aim and the throttle.
void UpdateFlight(GameState& game);

// Frame step 7: the tilted horizon with the green ground below it.
void DrawHorizon(const GameState& game);

// Frame step 11: health and ground contact, with god mode.
void CheckSurvival(GameState& game);

// Frame step 12, in this order: altitude cap and speed floor, the boundary
// message, the compass window.
void ApplyFlightLimits(GameState& game);
void UpdateBoundaryMessage(GameState& game);
void UpdateCompassText(GameState& game);

// Frame step 16: the game is over once no enemy is left.
void EndIfNoEnemyLeft(GameState& game);

// Frame step 20: pause, flip the pages, clear the new drawing page.
void EndFrame(GameState& game);
