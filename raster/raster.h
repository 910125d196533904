// The game's own clipped drawing routines, on top of the platform's single
// pixels and lines, and the two end-of-game screens. Coordinates are pixels of
// the 320x240 drawing space, x before y, start before end.
#pragma once

#include <cstdint>

#include "raster/vertex_list.h"

// Flags of the routines below. A flag counts as set only when it equals 1.
constexpr uint8_t kOutlined = 0;  // DrawBand, DrawCircle, DrawPolygon
constexpr uint8_t kFilled = 1;
constexpr uint8_t kNoFill = 0;  // DrawLine
constexpr uint8_t kFillBelow = 1;

// Vertical span of column x from row y1 to row y2, both included; leaves the
// platform's current colour set to colour. Used by discs, bands and the ground fill.
void DrawSpan(int16_t x, int16_t y1, int16_t y2, uint8_t colour);

// Box from column x1 to x2 between edge rows y1 and y2: mode 1 filled, 0 outlined,
// anything else only the two edge rows. Used by the gauge and the map screen.
void DrawBand(uint8_t colour, uint8_t mode, double x1, double y1, double x2, double y2);

// Clipped line walked pixel by pixel; with fillBelow 1 the ground below it is
// filled too (the horizon). Used by every line the game draws.
void DrawLine(uint8_t colour, uint8_t fillBelow, double x1, double y1, double x2, double y2);

// Filled squashed disc (filled 1) or midpoint outline (anything else) around a
// real centre. Used by clouds, missile, radar, rings, explosions and the map.
void DrawCircle(uint8_t colour, uint8_t filled, double x, double y, double radius);

// Polygon of count corners (1 to 4), filled (1) or outlined. Used by hills and houses.
void DrawPolygon(VertexList vertices, int16_t count, uint16_t colour, int16_t filled);

// End screen when enemies remain: a red curtain runs down the page on display.
// Called by RunEndScreen after the last frame.
void MeltScreen(int16_t shownPage);

// End screen when every enemy is destroyed: twists the picture on display until
// a key is pressed during it. Called by RunEndScreen after the last frame.
void SpinZoomScreen(int16_t shownPage);
