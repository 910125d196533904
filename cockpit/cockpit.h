// The cockpit display: altitude gauge, cockpit frame, status text and score, map screen.
#pragma once

#include <cstdint>

#include "game/game_state.h"

// A chart position on the map screen.
struct MapCell {
    int16_t column;
    int16_t row;
};

// Frame step 10: the altitude gauge at the left edge, drawn every frame.
void DrawAltitudeGauge(const GameState& game);

// Frame step 17: the magenta dashboard and window posts, called while showCockpit is 1.
void DrawCockpitFrame(const GameState& game);

// Frame step 18 (map shown): clears the page and draws the world chart with its legend.
void DrawMapScreen(const GameState& game);

// Frame step 19 (map hidden): compass window, status line, message, "TINTIT",
// "GOD MODE" and the score line, over everything else of the frame.
void DrawStatusText(GameState& game);

// Sets score from the kills, the weighted shots and the sparks; called by
// DrawStatusText once per frame in which the status text is shown.
void ComputeScore(GameState& game);

// Chart column and row of a world position, 100 world units a pixel; used by
// DrawMapScreen for houses and enemies.
MapCell MapPoint(double wx, double wy);
