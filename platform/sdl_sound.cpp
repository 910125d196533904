// SDL's audio device on its own thread, fed through the sound layer's queue: the
// game thread only pushes commands; the callback drains them and mixes, with
// nothing allocated and no lock shared with the game.
#include "platform/sdl_sound.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "sound/audio_output.h"

namespace {

constexpr int kSampleRate = 48000;      // samples a second asked for
constexpr Uint16 kBufferSamples = 512;  // 10.7 ms a buffer: the latency of an event

struct SoundDevice {
    SDL_AudioDeviceID device;
    bool muted;
};

SoundDevice sound = {};
AudioOutput output;

// Sound libraries print their own complaints about a missing device (ALSA's,
// for one) straight to standard error. Without --verbose the game says nothing
// about it, so standard error is set aside while the device is looked for.
int SetStandardErrorAside(bool verbose) {
    if (verbose) return -1;
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int nothing = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved < 0 || nothing < 0 || dup2(nothing, STDERR_FILENO) < 0) {
        if (nothing >= 0) close(nothing);
        if (saved >= 0) close(saved);
        return -1;
    }
    close(nothing);
    return saved;
}

void RestoreStandardError(int saved) {
    if (saved < 0) return;
    dup2(saved, STDERR_FILENO);
    close(saved);
}

void OnAudio(void* /*context*/, Uint8* stream, int length) {
    FillAudio(output, reinterpret_cast<float*>(stream), length / static_cast<int>(sizeof(float)));
}

bool OpenDevice(const SessionSettings& settings) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (settings.verbose) {
            std::fprintf(stderr, "rotorfire: no sound: %s\n", SDL_GetError());
        }
        return false;
    }
    SDL_AudioSpec wanted = {};
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = kBufferSamples;
    wanted.callback = OnAudio;
    SDL_AudioSpec obtained = {};
    sound.device =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (sound.device == 0) {
        if (settings.verbose) {
            std::fprintf(stderr, "rotorfire: no sound: %s\n", SDL_GetError());
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    InitAudioOutput(output, obtained.freq, settings.volume, settings.mute);
    return true;
}

}  // namespace

void OpenSound(const SessionSettings& settings) {
    if (sound.device != 0) return;
    sound.muted = settings.mute;
    const int saved = SetStandardErrorAside(settings.verbose);
    const bool opened = OpenDevice(settings);
    RestoreStandardError(saved);
    if (opened) SDL_PauseAudioDevice(sound.device, 0);
}

void CloseSound() {
    if (sound.device == 0) return;
    SDL_CloseAudioDevice(sound.device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sound.device = 0;
}

void QueueSound(Sound s) {
    if (sound.device != 0) PushStartSound(output.queue, s);
}

void QueueRotor(int16_t speed, int16_t health) {
    if (sound.device != 0) PushSetRotor(output.queue, speed, health);
}

void ToggleMute() {
    sound.muted = !sound.muted;
    if (sound.device != 0) PushSetMuted(output.queue, sound.muted);
}

void PauseSound(bool paused) {
    if (sound.device != 0) SDL_PauseAudioDevice(sound.device, paused ? 1 : 0);
}
