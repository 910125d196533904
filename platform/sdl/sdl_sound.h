// The window's sound: SDL's audio device fed by the sound layer's mixer. Private
// to the window backend.
#pragma once

#include <cstdint>

#include "platform/session.h"
#include "sound/sounds.h"

// Opens the default device; without one the game runs silent (one line on
// standard error with --verbose).
void OpenSound(const SessionSettings& settings);
void CloseSound();
// QueueSound, QueueRotor, SetSoundMuted and PauseSound (sound_output.h): a paused
// game's device is closed, as SDL would keep its thread writing silence.
