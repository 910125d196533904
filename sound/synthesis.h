// The building blocks the event voices and the rotor share inside this folder: white noise,
// square, pulse and triangle oscillators, one-pole filters and glides. All per sample and cheap:
// no transcendental function runs per sample.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "sound/mixer.h"

namespace synthesis {

constexpr float kTwoPi = 6.28318531f;

// Uniform white noise in -1..1.
inline float NextNoise(NoiseGenerator& noise) {
    uint32_t bits = noise.state;
    bits ^= bits << 13;
    bits ^= bits >> 17;
    bits ^= bits << 5;
    noise.state = bits;
    return static_cast<float>(static_cast<int32_t>(bits)) * (1.0f / 2147483648.0f);
}

// Moves a phase of 0 to below 1 on by one sample of the frequency (below the sample rate).
inline void AdvancePhase(float& phase, float frequencyHz, float secondsPerSample) {
    phase += frequencyHz * secondsPerSample;
    if (phase >= 1.0f) phase -= 1.0f;
}

inline float Square(float phase) {
    return phase < 0.5f ? 1.0f : -1.0f;
}

// A narrow pulse with its mean removed, so it adds no offset: high for the duty fraction.
inline float Pulse(float phase, float duty) {
    return 2.0f * ((phase < duty ? 1.0f : 0.0f) - duty);
}

inline float Triangle(float phase) {
    return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
}

// The one-pole low-pass coefficient of a cutoff; x / (1 + x) stays below 1 at any cutoff and
// is close to the exact 1 - exp(-x) over the audible range.
inline float LowPassCoefficient(float cutoffHz, float secondsPerSample) {
    const float x = kTwoPi * cutoffHz * secondsPerSample;
    return x / (1.0f + x);
}

inline float LowPass(float& memory, float input, float coefficient) {
    memory += (input - memory) * coefficient;
    return memory;
}

// The per-sample coefficient of an exponential glide with the time constant. Called per block.
inline float GlideCoefficient(float timeConstantSeconds, float secondsPerSample) {
    return 1.0f - std::exp(-secondsPerSample / timeConstantSeconds);
}

// Glides value toward target; snaps when close, so a fade to 0 never lingers in denormals.
inline void Glide(float& value, float target, float coefficient) {
    value += (target - value) * coefficient;
    if (std::fabs(target - value) < 1e-6f) value = target;
}

// 1 inside a span, with linear ramps of the given lengths at both ends, against clicks.
inline float EdgeRamp(float secondsIn, float secondsLeft, float attackSeconds,
                      float releaseSeconds) {
    return std::clamp(std::min(secondsIn / attackSeconds, secondsLeft / releaseSeconds), 0.0f,
                      1.0f);
}

}  // namespace synthesis

// The next sample of an event voice, before the master volume. Called by RenderMix per sample.
float NextEventSample(Voice& voice, NoiseGenerator& noise, float secondsPerSample);

// Writes the rotor's next samples into out (zeros while it is silent). Called by RenderMix.
void RenderRotor(RotorVoice& rotor, NoiseGenerator& noise, float secondsPerSample, float* out,
                 int sampleCount);
