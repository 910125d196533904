// The browser's sound: the sound layer's mixer, rendered whenever Web Audio
// (web_library.js) asks for more, which it does only while the game sleeps.
// Private to the browser backend.
#pragma once

#include <cstdint>

#include "platform/session.h"
#include "sound/sounds.h"

// The volume; before the game opens. Web Audio starts later, muted or not as the
// settings say then.
void ConfigureSound(const SessionSettings& settings);
// QueueSound, QueueRotor, SetSoundMuted and PauseSound: sound_output.h.
