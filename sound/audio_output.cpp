/*
 * Prepares the mixer before the device starts; each device buffer then applies the queued commands
 * first and mixes second.
 */
#include "sound/audio_output.h"

void InitAudioOutput(AudioOutput& output, int sampleRate, int volumePercent, bool muted) {
    InitMixer(output.mixer, sampleRate);
    SetVolume(output.mixer, volumePercent);
    SetMuted(output.mixer, muted);
}

void FillAudio(AudioOutput& output, float* out, int sampleCount) {
    DrainCommands(output.queue, output.mixer);
    RenderMix(output.mixer, out, sampleCount);
}
