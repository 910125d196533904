// The browser's sound: the sound layer's mixer, rendered whenever Web Audio
// (web_library.js) asks for more, which it does only while the game sleeps.
// Private to the browser backend.
#pragma once

#include <cstdint>

#include "platform/session.h"
#include "sound/sounds.h"

// The volume and whether the sound starts muted; before the game opens.
void ConfigureSound(const SessionSettings& settings);
void QueueSound(Sound sound);
void QueueRotor(int16_t speed, int16_t health);
void ToggleMute();
// A paused game is silent, and picks up where it was on resuming.
void PauseSound(bool paused);
