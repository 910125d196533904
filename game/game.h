// The controls, the flight model, the survival check and the end of a frame. The
// frame's steps are numbered as RunFrame (frame/frame_loop.cpp) calls them.
#pragma once

#include "game/game_state.h"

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

// Records how the game ends, where the end is decided (steps 1 to 3, 11 and 16).
void NoteEnding(GameState& game, GameEnding ending);

// Frame step 20: pause, flip the pages, clear the new drawing page.
void EndFrame(GameState& game);
