// What an audio device needs from the sound layer: the game thread's queue of
// commands and the audio thread's mixer, and the work of one device buffer.
// Used by the window's SDL device and the browser's Web Audio.
#pragma once

#include "sound/command_queue.h"
#include "sound/mixer.h"

struct AudioOutput {
    CommandQueue queue;  // pushed by the game thread
    Mixer mixer;         // owned by the audio thread once the device runs
};

// Sets up the mixer for the device's rate, volume and mute before the device starts.
void InitAudioOutput(AudioOutput& output, int sampleRate, int volumePercent, bool muted);

// One device buffer: the commands queued so far, then the mix. Allocates nothing and
// takes no lock. Called by the device's callback on the audio thread.
void FillAudio(AudioOutput& output, float* out, int sampleCount);
