// The mouse as a stick. The game reads the mouse position as its control stick,
// in window units (twice the drawing space). Unless classic, the window backend
// captures the pointer and keeps this virtual one instead: it starts at the
// neutral aim, moves with the mouse's relative motion whatever the window's
// size, and stays inside a reach that is the same on every side of the neutral
// aim, so a move left turns as hard as the same move right, and no motion is
// wasted beyond an edge. Used by the window and browser backends and the gamepad.
#pragma once

#include <cstdint>

// The neutral aim (level flight) and the stick's reach, in window units: 160 either
// side (as far as the left edge of the window allows) and 100 up and down (the
// aim's own limits).
constexpr int32_t kStickCentreX = 160;
constexpr int32_t kStickCentreY = 120;
constexpr int32_t kStickLeft = 0;
constexpr int32_t kStickRight = 320;
constexpr int32_t kStickTop = 20;
constexpr int32_t kStickBottom = 220;

struct VirtualStick {
    int32_t x;
    int32_t y;
    double restX, restY;  // motion short of a whole unit, kept for the next move
};

// Back to the neutral aim.
void CentreStick(VirtualStick& stick);

// Moves by a relative motion (scaled already, so it may be a fraction of a unit),
// then keeps the stick inside its reach.
void MoveStick(VirtualStick& stick, double dx, double dy);

// Puts the stick where a deflection of -1..1 on each axis points: 0 is the
// neutral aim, -1 and 1 the edges of its reach on that side.
void DeflectStick(VirtualStick& stick, double deflectionX, double deflectionY);
