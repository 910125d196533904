// Game controllers and plain joysticks as the game's stick and keys. Private to
// the window backend, which feeds it SDL's events and asks it what is held.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/key_presses.h"
#include "platform/virtual_stick.h"

// Starts SDL's controller support (nothing with --no-gamepad); devices already
// plugged in arrive as events like those plugged in later.
void OpenGamepads(bool enabled);
void CloseGamepads();

// What the pad did with an event of SDL's: pressed or released a mapped button
// (noted in keys, so that a press of map, cockpit or god mode toggles once), or
// moved its stick (which then sets the virtual stick: the device moved last wins).
// Returns true when the event was a pad's.
bool HandleGamepadEvent(const SDL_Event& event, KeyPresses& keys, VirtualStick& stick,
                        bool& stickMoved, bool& pausePressed);

// Whether a pad holds the button or trigger mapped to this virtual key.
bool GamepadKeyDown(int virtualKey);

// The stick's travel from the centre, -1 to 1, from a raw axis value, with a small
// dead zone around the centre so that a resting stick reads exactly 0.
double StickDeflection(int16_t raw);
