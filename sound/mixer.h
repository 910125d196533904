// The sound synthesis: a pool of event voices, the continuous rotor voice, a master volume and
// a limiter, rendered into mono float buffers. Plain data and arithmetic: no device, no files,
// no allocation and no locks, so RenderMix may run inside an audio device's callback. Only one
// thread may touch a Mixer; the game thread reaches it through the command queue.
#pragma once

#include <array>
#include <cstdint>

#include "sound/sounds.h"

constexpr int kVoiceCount = 16;            // events sounding at once; a new one steals the oldest
constexpr int16_t kRotorMaxSpeed = 2000;   // the throttle's top
constexpr int16_t kRotorShakeHealth = 30;  // below this health the rotor stutters

// One event sounding: where it is in its length and its oscillator and filter memories.
struct Voice {
    bool active = false;
    Sound sound = Sound::Count;
    uint32_t startSerial = 0;  // order of starts, so the oldest voice is stolen first
    int32_t elapsedSamples = 0;
    int32_t lengthSamples = 0;
    float phaseA = 0.0f;  // oscillator phases, 0 to below 1
    float phaseB = 0.0f;
    float phaseC = 0.0f;
    float filterA = 0.0f;  // one-pole filter memories
    float filterB = 0.0f;
    float heldNoise = 0.0f;  // sample-and-hold noise and its remaining hold
    int32_t holdSamples = 0;
};

// The rotor: blade-slap thumps at a rate set by the throttle, and a turbine whine.
struct RotorVoice {
    bool running = false;  // silent until the first SetRotor
    int16_t targetSpeed = 0;
    int16_t health = 100;
    float speed = 0.0f;  // glides toward targetSpeed
    float level = 0.0f;  // glides to 1 while flying, to 0 once the helicopter is down
    float thumpPhase = 0.0f;
    float thumpEnvelope = 0.0f;
    float thumpSmoothed = 0.0f;  // the envelope with its attack rounded off, against clicks
    float thumpRateJitter = 1.0f;
    float bodyPhase = 0.0f;
    float bodyFilter = 0.0f;
    float whinePhase = 0.0f;
    float wobblePhase = 0.0f;
};

// The mixer's own white noise (xorshift), apart from the game's random numbers.
struct NoiseGenerator {
    uint32_t state = 0x2545F491u;
};

struct Mixer {
    int sampleRate = 48000;
    float secondsPerSample = 1.0f / 48000.0f;
    std::array<Voice, kVoiceCount> voices{};
    uint32_t nextStartSerial = 0;
    RotorVoice rotor{};
    NoiseGenerator noise{};
    int volumePercent = 100;
    bool muted = false;
    float masterGain = 1.0f;   // glides toward the gain of volumePercent, against zipper noise
    float limiterGain = 1.0f;  // below 1 while a loud peak is held under full scale
};

// Resets the mixer to silence at the rate (clamped to 8000..192000 Hz), volume 100, unmuted.
// Called once by the audio layer before its device starts.
void InitMixer(Mixer& mixer, int sampleRate);

// Starts an event from its first sample at the next RenderMix. Called by DrainCommands.
void StartSound(Mixer& mixer, Sound sound);

// Sets the throttle (0..2000, clamped) and health the rotor follows; the first call starts it,
// health below 1 winds it down to silence. Called by DrainCommands.
void SetRotor(Mixer& mixer, int16_t speed, int16_t health);

// Sets the master volume, 0..100 (clamped); 50 is a quarter of the amplitude of 100.
// Called by DrainCommands.
void SetVolume(Mixer& mixer, int percent);

// Mutes (exact zeros out) or unmutes; the voices go on meanwhile. Called by DrainCommands.
void SetMuted(Mixer& mixer, bool muted);

// Overwrites out with the next sampleCount mono samples, each within -1..1. Called by the
// audio layer's device callback, after DrainCommands.
void RenderMix(Mixer& mixer, float* out, int sampleCount);
