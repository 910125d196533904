// Web Audio starts only after the player's first key or click, so the mixer is
// set up then, at the rate the browser chose. The page asks for samples from
// a timer while the game sleeps (web_library.js): the game's commands and the
// mix never run at the same time, so the single-threaded queue needs no care.
#include "platform/web/web_sound.h"

#include <emscripten/emscripten.h>

#include "platform/sound_output.h"
#include "platform/web/web_page.h"
#include "sound/audio_output.h"

namespace {

constexpr int kMostSamplesAtOnce = 8192;

struct WebSound {
    int32_t volume;
    bool started;
};

WebSound sound = {100, false};
AudioOutput output;
float rendered[kMostSamplesAtOnce];

}  // namespace

void ConfigureSound(const SessionSettings& settings) {
    sound.volume = settings.volume;
}

void QueueSound(Sound s) {
    if (sound.started) PushStartSound(output.queue, s);
}

void QueueRotor(int16_t speed, int16_t health) {
    if (sound.started) PushSetRotor(output.queue, speed, health);
}

void SetSoundMuted(bool muted) {
    if (sound.started) PushSetMuted(output.queue, muted);
}

void SetSoundVolume(int32_t percent) {
    sound.volume = percent;
    if (sound.started) PushSetVolume(output.queue, percent);
}

void PauseSound(bool paused) {
    rotorfire_audio_pause(paused ? 1 : 0);
}

// Called by the page once its audio context runs.
extern "C" EMSCRIPTEN_KEEPALIVE void rotorfire_audio_start(int sampleRate) {
    if (sound.started) return;
    InitAudioOutput(output, sampleRate, sound.volume, Settings().mute);
    sound.started = true;
}

// The next sampleCount samples (at most 8192), mono; called by the page.
extern "C" EMSCRIPTEN_KEEPALIVE const float* rotorfire_audio_render(int sampleCount) {
    const int count = sampleCount < 0                    ? 0
                      : sampleCount > kMostSamplesAtOnce ? kMostSamplesAtOnce
                                                         : sampleCount;
    if (sound.started) FillAudio(output, rendered, count);
    return rendered;
}
