// The voice pool, the master volume and the limiter around the event voices and the rotor.
#include "sound/mixer.h"

#include <algorithm>
#include <cmath>

#include "sound/synthesis.h"

using namespace synthesis;

namespace {

// InitMixer clamps any requested rate into this range.
constexpr int kMinSampleRate = 8000;
constexpr int kMaxSampleRate = 192000;
constexpr float kVolumeGlideSeconds = 0.01f;
constexpr float kLimiterCeiling = 0.97f;  // the loudest sample out, just under full scale
constexpr float kLimiterReleaseSeconds = 0.12f;

// A perceptual curve: half the slider is a quarter of the amplitude, about half as loud.
float VolumeGain(int percent) {
    // Squared fraction: 50% gives 0.25, 0% exact silence.
    const float fraction = static_cast<float>(percent) / 100.0f;
    return fraction * fraction;
}

// The free voice, or else the one started longest ago.
Voice& VoiceToStart(Mixer& mixer) {
    Voice* oldest = &mixer.voices[0];
    // Returns the first inactive voice at once. Otherwise it steals the oldest, comparing ages as
    // nextStartSerial - startSerial in unsigned arithmetic, so the order holds across wraparound:
    // with next = 5, serials 3 and 4294967295 have ages 2 and 6.
    for (Voice& voice : mixer.voices) {
        if (!voice.active) return voice;
        if (mixer.nextStartSerial - voice.startSerial > mixer.nextStartSerial - oldest->startSerial)
            oldest = &voice;
    }
    return *oldest;
}

void AddEventVoice(Mixer& mixer, Voice& voice, float* out, int sampleCount) {
    // Never runs a voice past its length; samples add onto what the rotor already wrote.
    const int samples = std::min(sampleCount, voice.lengthSamples - voice.elapsedSamples);
    for (int i = 0; i < samples; ++i)
        out[i] += NextEventSample(voice, mixer.noise, mixer.secondsPerSample);
    if (voice.elapsedSamples >= voice.lengthSamples) voice.active = false;
}

// Master volume, then a limiter with an instant attack: no sample leaves above the ceiling.
void ApplyVolumeAndLimiter(Mixer& mixer, float* out, int sampleCount) {
    const float volumeTarget = VolumeGain(mixer.volumePercent);
    const float volumeGlide = GlideCoefficient(kVolumeGlideSeconds, mixer.secondsPerSample);
    const float release = GlideCoefficient(kLimiterReleaseSeconds, mixer.secondsPerSample);
    for (int i = 0; i < sampleCount; ++i) {
        // Both gains move once per sample, so a volume change or a limiter recovery is smooth
        // within the block.
        Glide(mixer.masterGain, volumeTarget, volumeGlide);
        Glide(mixer.limiterGain, 1.0f, release);
        const float sample = out[i] * mixer.masterGain;
        const float level = std::fabs(sample);
        // Instant attack: the gain is cut so this very sample lands on the ceiling; a sample of
        // 1.94 gives gain 0.5. It then releases toward 1 with a 0.12 s time constant.
        if (level * mixer.limiterGain > kLimiterCeiling)
            mixer.limiterGain = kLimiterCeiling / level;
        out[i] = sample * mixer.limiterGain;
    }
}

}  // namespace

void InitMixer(Mixer& mixer, int sampleRate) {
    // Resets every voice, the rotor, the noise state and both gains.
    mixer = Mixer{};
    mixer.sampleRate = std::clamp(sampleRate, kMinSampleRate, kMaxSampleRate);
    mixer.secondsPerSample = 1.0f / static_cast<float>(mixer.sampleRate);
}

void StartSound(Mixer& mixer, Sound sound) {
    const int length = SoundLengthSamples(sound, mixer.sampleRate);
    if (length <= 0) return;
    Voice& voice = VoiceToStart(mixer);
    voice = Voice{};
    voice.active = true;
    voice.sound = sound;
    voice.startSerial = mixer.nextStartSerial++;
    voice.lengthSamples = length;
}

void SetRotor(Mixer& mixer, int16_t speed, int16_t health) {
    RotorVoice& rotor = mixer.rotor;
    rotor.targetSpeed = std::clamp<int16_t>(speed, 0, kRotorMaxSpeed);
    rotor.health = health;
    // The rotor only starts while health is 1 or more; speed jumps to the target so it does not
    // sweep up from 0, and level starts at 0 so it fades in.
    if (!rotor.running && health >= 1) {
        rotor.running = true;
        rotor.speed = static_cast<float>(rotor.targetSpeed);
        rotor.level = 0.0f;
    }
}

void SetVolume(Mixer& mixer, int percent) {
    mixer.volumePercent = std::clamp(percent, 0, 100);
}

void SetMuted(Mixer& mixer, bool muted) {
    mixer.muted = muted;
}

void RenderMix(Mixer& mixer, float* out, int sampleCount) {
    if (out == nullptr || sampleCount <= 0) return;
    // RenderRotor overwrites out, so it must run first; the event voices then add on top of it.
    RenderRotor(mixer.rotor, mixer.noise, mixer.secondsPerSample, out, sampleCount);
    for (Voice& voice : mixer.voices) {
        if (voice.active) AddEventVoice(mixer, voice, out, sampleCount);
    }
    ApplyVolumeAndLimiter(mixer, out, sampleCount);
    // Muting comes after all processing, so voices, gains and the limiter keep advancing while
    // muted.
    if (mixer.muted) std::fill(out, out + sampleCount, 0.0f);
}
