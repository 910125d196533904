// The sound device of the backend linked in (the window's SDL device, the page's
// Web Audio, the headless backend's mixer), fed by the platform's core: the game
// announces a sound or sets the rotor, the front end mutes and pauses. Nothing
// comes back, so sound never changes the game. Private to platform/.
#pragma once

#include <cstdint>

#include "sound/sounds.h"

void QueueSound(Sound sound);
void QueueRotor(int16_t speed, int16_t health);
// Muted or not; a device opened later starts so (the settings keep the mute).
void SetSoundMuted(bool muted);
// The volume in percent, changed while the program runs; a device opened later
// starts so.
void SetSoundVolume(int32_t percent);
// A paused game is silent, and picks up where it was on resuming; the summary's
// device rests once its sound has rung out.
void PauseSound(bool paused);
