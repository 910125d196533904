// The world and combat: projection, scenery, enemies, weapons and target lock.
#pragma once

#include "game/game_state.h"

// Generates the ten enemies. Called by InitGame before GenerateScenery.
void GenerateEnemies(GameState& game);

// Generates the 250 scenery objects. Called by InitGame after GenerateEnemies.
void GenerateScenery(GameState& game);
