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
void QueueSound(Sound sound);
void QueueRotor(int16_t speed, int16_t health);
// The window keeps whether the sound is muted; a device opened later starts so.
void SetSoundMuted(bool muted);
// A paused game is silent, with its device closed, and picks up where it was on
// resuming.
void PauseSound(bool paused);
