// Game controllers and plain joysticks: SDL's devices and events, translated
// into the input layer's pad buttons and stick (which maps them to the game).
// Private to the window backend, which feeds it SDL's events.
#pragma once

#include <SDL.h>

#include <cstdint>

// Starts SDL's controller support (nothing with --no-gamepad); devices already
// plugged in arrive as events like those plugged in later.
void OpenGamepads(bool enabled);
void CloseGamepads();

// Passes a pad's event on to the input layer: a button pressed or released, a
// trigger pulled past halfway or let go, the stick moved (the device moved last
// has the stick), a pad plugged in or unplugged. Returns true when the event
// was a pad's.
bool HandleGamepadEvent(const SDL_Event& event);

// The stick's travel from the centre, -1 to 1, from a raw axis value, with a dead
// zone around the centre (a share of the travel, 0 to 0.9) so that a resting
// stick reads exactly 0.
double StickDeflection(int16_t raw, double deadZone);
