// SDL's audio device on its own thread, fed through the sound layer's queue: the
// game thread only pushes commands; the callback drains them and mixes, with
// nothing allocated and no lock shared with the game.
#include "platform/sdl/sdl_sound.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/sound_output.h"
#include "sound/audio_output.h"

namespace {

constexpr int kSampleRate = 48000;      // samples a second asked for
constexpr Uint16 kBufferSamples = 512;  // 10.7 ms a buffer: the latency of an event

struct SoundDevice {
    SDL_AudioDeviceID device;  // 0 while there is no device, or while suspended
    bool available;            // opened once: commands are queued for the mixer
    bool suspended;            // closed while the game stands still
    bool verbose;
    int sampleRate;  // the mixer's, which a reopened device keeps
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

// Why there is no sound, in one line, with --verbose only: the game plays on silently.
void SayNoSound(bool verbose) {
    if (verbose) std::fprintf(stderr, "rotorfire: no sound: %s\n", SDL_GetError());
}

SDL_AudioDeviceID OpenDeviceAt(int sampleRate, int allowedChanges, SDL_AudioSpec& obtained) {
    SDL_AudioSpec wanted = {};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = kBufferSamples;
    wanted.callback = OnAudio;
    return SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, allowedChanges);
}

bool OpenDevice(const SessionSettings& settings) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SayNoSound(settings.verbose);
        return false;
    }
    SDL_AudioSpec obtained = {};
    sound.device = OpenDeviceAt(kSampleRate, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE, obtained);
    if (sound.device == 0) {
        SayNoSound(settings.verbose);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    sound.sampleRate = obtained.freq;
    InitAudioOutput(output, obtained.freq, settings.volume, settings.mute);
    return true;
}

}  // namespace

void OpenSound(const SessionSettings& settings) {
    if (sound.available) return;
    sound.verbose = settings.verbose;
    const int saved = SetStandardErrorAside(settings.verbose);
    sound.available = OpenDevice(settings);
    RestoreStandardError(saved);
    if (sound.available) SDL_PauseAudioDevice(sound.device, 0);
}

void CloseSound() {
    if (!sound.available) return;
    if (sound.device != 0) SDL_CloseAudioDevice(sound.device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sound = {};
}

// Commands queued while the device is suspended wait for it in the queue.
void QueueSound(Sound s) {
    if (sound.available) PushStartSound(output.queue, s);
}

void QueueRotor(int16_t speed, int16_t health) {
    if (sound.available) PushSetRotor(output.queue, speed, health);
}

void SetSoundMuted(bool muted) {
    if (sound.available) PushSetMuted(output.queue, muted);
}

void SetSoundVolume(int32_t percent) {
    if (sound.available) PushSetVolume(output.queue, percent);
}

// SDL keeps a paused device's thread writing silence, about 1% of a core, so a
// game standing still closes its device instead. The mixer is left as it was,
// and the reopened device, at the mixer's rate, plays on from there.
void PauseSound(bool paused) {
    if (!sound.available || sound.suspended == paused) return;
    if (paused) {
        SDL_CloseAudioDevice(sound.device);
        sound.device = 0;
        sound.suspended = true;
        return;
    }
    sound.suspended = false;
    const int saved = SetStandardErrorAside(sound.verbose);
    SDL_AudioSpec obtained = {};
    sound.device = OpenDeviceAt(sound.sampleRate, 0, obtained);
    RestoreStandardError(saved);
    if (sound.device != 0) {
        SDL_PauseAudioDevice(sound.device, 0);
        return;
    }
    // The device went away while the game stood still: play on silently.
    SayNoSound(sound.verbose);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sound = {};
}
