// The corner buffer of the polygon fill, kept in the game state and filled by
// the scenery code before each call of DrawPolygon.
#pragma once

#include <cstdint>

struct VertexPoint {
    int16_t x;  // drawing-space column
    int16_t y;  // drawing-space row
};

struct VertexList {
    VertexPoint corners[4];
};
