// The game's drawing space and the fixed points of the view. The screen shows
// only its first 200 rows; the platform drops whatever is drawn below them.
#pragma once

#include <cstdint>

constexpr int16_t kDrawingWidth = 320;   // pixels: columns 0 to 319
constexpr int16_t kDrawingHeight = 240;  // pixels: rows 0 to 239
constexpr int16_t kLastColumn = kDrawingWidth - 1;
constexpr int16_t kLastRow = kDrawingHeight - 1;

// The view's reference point: where a level aim points, and the crosshair rests
// when nothing is locked.
constexpr int16_t kViewCentreX = 160;  // pixels
constexpr int16_t kViewCentreY = 120;  // pixels

// The horizon's row when flying level, and the base row of scenery on the ground.
constexpr int16_t kHorizonRow = 130;  // pixels
