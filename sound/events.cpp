// The eleven event sounds: square, pulse and triangle tones with pitch sweeps, filtered noise
// bursts and simple envelopes, each a function of its own time and its voice's memories.
#include <array>
#include <cstdint>

#include "sound/synthesis.h"

using namespace synthesis;

namespace {

// Lengths in milliseconds, indexed by the Sound value in the enum's order; the array's size is
// kSoundCount, so every sound but Count has one. SoundLengthSamples turns them into samples:
// GunBurst at 48000 Hz is 150 * 48000 / 1000 = 7200 samples.
constexpr std::array<int, kSoundCount> kSoundLengthMilliseconds = {
    150,   // GunBurst
    600,   // MissileLaunch
    500,   // HouseHit
    1000,  // EnemyExplosion
    250,   // PlayerHit
    200,   // LockGained
    600,   // LowHealthWarning
    1000,  // Crash
    1500,  // ShotDown
    3000,  // Melt
    1500,  // Victory
};

// Where a voice is: seconds since its start and before its end, the fraction of it played.
struct VoiceTime {
    // Seconds since the voice's first sample, built fresh for each sample by NextEventSample from
    // elapsedSamples before it is incremented, so the first sample sees 0.
    float seconds;
    // Stays above zero, since the last sample is taken at elapsed = length - 1; EdgeRamp release
    // ramps therefore approach 0 but end one sample short of it.
    float secondsLeft;
    // elapsed / length: 0 at the first sample and just below 1 at the last, so fades such as 1 -
    // progress never quite reach zero.
    float progress;
    float secondsPerSample;
};

float Squared(float x) {
    return x * x;
}

// Three shots 50 ms apart, each a high noise crack over a falling square thump.
float GunBurstSample(Voice& voice, NoiseGenerator& noise, const VoiceTime& time) {
    constexpr float kShotSeconds = 0.05f;
    // Shot index 0, 1 or 2, clamped so the tail after 0.15 s stays in the third shot; at 0.07 s it
    // is 1.
    const int shot = std::min(2, static_cast<int>(time.seconds / kShotSeconds));
    const float shotProgress =
        std::min(1.0f, (time.seconds - static_cast<float>(shot) * kShotSeconds) / kShotSeconds);
    const float fade = Squared(1.0f - shotProgress);
    const float white = NextNoise(noise);
    // White noise minus its own low-pass leaves only what lies above about 1800 Hz, a one-pole
    // high-pass.
    const float crack =
        white - LowPass(voice.filterA, white, LowPassCoefficient(1800.0f, time.secondsPerSample));
    // Each shot sweeps from 150 Hz down to 60 Hz, and each later shot sits 12 Hz lower: the third
    // goes 126 to 36 Hz. The phase carries on across shots rather than restarting.
    AdvancePhase(voice.phaseA, 150.0f - 90.0f * shotProgress - 12.0f * static_cast<float>(shot),
                 time.secondsPerSample);
    const float thump = LowPass(voice.filterB, Square(voice.phaseA),
                                LowPassCoefficient(900.0f, time.secondsPerSample));
    // The crack decays with (1 - shotProgress)^4, twice as steeply as the thump's square law, so
    // each shot opens bright and ends as a dull thud.
    return 0.4f * crack * Squared(fade) + 0.36f * thump * fade;
}

// An ignition pop, then noise whose two-pole low-pass opens as the missile speeds away, over a
// rising tone.
float MissileLaunchSample(Voice& voice, NoiseGenerator& noise, const VoiceTime& time) {
    const float x = time.progress;
    const float white = NextNoise(noise);
    // The cutoff rises with the square of progress, from 300 Hz to just under 4800 Hz; halfway it
    // is 300 + 4500 * 0.25 = 1425 Hz.
    const float coefficient = LowPassCoefficient(300.0f + 4500.0f * x * x, time.secondsPerSample);
    const float whoosh =
        LowPass(voice.filterB, LowPass(voice.filterA, white, coefficient), coefficient);
    AdvancePhase(voice.phaseA, 180.0f + 700.0f * x, time.secondsPerSample);
    // Linear attack over the first 6% (36 ms of the 600 ms), then a 1 - x^2 fall; at x = 0.5 the
    // envelope is 0.75.
    const float envelope = std::min(1.0f, x / 0.06f) * (1.0f - x * x);
    // (1 - 4x)^8 lasts only the first quarter of the sound and is mostly gone long before: at x =
    // 0.125 it is 0.5^8, about 0.004.
    const float pop = white * Squared(Squared(Squared(1.0f - std::min(1.0f, x * 4.0f))));
    return envelope * (1.8f * whoosh + 0.12f * Triangle(voice.phaseA)) + 0.4f * pop;
}

// An explosion's shape: the noise's falling cutoff, the rumble's falling pitch and a loudness.
struct ExplosionShape {
    float cutoffStartHz, cutoffEndHz;
    float rumbleStartHz, rumbleEndHz;
    float loudness;
};

// HouseHit keeps a higher rumble and a smaller cutoff sweep; EnemyExplosion and ShotDown share the
// cutoff sweep and differ only in rumble and loudness.
constexpr ExplosionShape kHouseExplosion = {2600.0f, 400.0f, 85.0f, 45.0f, 0.45f};
constexpr ExplosionShape kEnemyExplosion = {3200.0f, 200.0f, 60.0f, 28.0f, 0.62f};
constexpr ExplosionShape kShotDownExplosion = {3200.0f, 200.0f, 55.0f, 25.0f, 0.55f};

// A noise crack, a two-pole filtered noise body closing down, and a triangle rumble.
float ExplosionSample(float& rumblePhase, float& filterOne, float& filterTwo, NoiseGenerator& noise,
                      float progress, float secondsPerSample, const ExplosionShape& shape) {
    const float fade = 1.0f - progress;
    // Linear from the start cutoff at progress 0 to the end cutoff at 1: EnemyExplosion at
    // progress 0.5 gives 200 + 3000 * 0.5 = 1700 Hz.
    const float cutoffHz = shape.cutoffEndHz + (shape.cutoffStartHz - shape.cutoffEndHz) * fade;
    const float coefficient = LowPassCoefficient(cutoffHz, secondsPerSample);
    const float white = NextNoise(noise);
    const float body = LowPass(filterTwo, LowPass(filterOne, white, coefficient), coefficient);
    AdvancePhase(rumblePhase, shape.rumbleEndHz + (shape.rumbleStartHz - shape.rumbleEndHz) * fade,
                 secondsPerSample);
    // The attack takes 1/300 of the length (about 3.3 ms for the 1000 ms EnemyExplosion), then the
    // body fades with the square of what is left.
    const float envelope = std::min(1.0f, progress * 300.0f) * fade * fade;
    // fade^10, so the raw-noise crack is only heard in the first moments.
    const float crack = white * Squared(Squared(Squared(fade))) * Squared(fade);
    return shape.loudness *
           (envelope * (1.6f * body + 0.4f * Triangle(rumblePhase)) + 0.3f * crack);
}

// A ring-modulated square buzz with a metallic clank and a noise hit on top.
float PlayerHitSample(Voice& voice, NoiseGenerator& noise, const VoiceTime& time) {
    const float fade = 1.0f - time.progress;
    AdvancePhase(voice.phaseA, 110.0f - 30.0f * time.progress, time.secondsPerSample);
    AdvancePhase(voice.phaseB, 370.0f - 60.0f * time.progress, time.secondsPerSample);
    AdvancePhase(voice.phaseC, 1187.0f, time.secondsPerSample);
    // The product of two squares is again ±1, switching at both rates, which gives the
    // ring-modulated buzz its clashing partials.
    const float buzz = Square(voice.phaseA) * Square(voice.phaseB);
    // The clank keeps a fixed pitch and decays as fade^6; the noise hit below decays faster still,
    // as fade^8.
    const float clank = Triangle(voice.phaseC) * Squared(Squared(fade)) * Squared(fade);
    const float hit = NextNoise(noise) * Squared(Squared(Squared(fade)));
    return 0.3f * buzz * fade * fade + 0.25f * clank + 0.3f * hit;
}

// Two clean beeps, the second a fifth above the first.
float LockGainedSample(Voice& voice, const VoiceTime& time) {
    constexpr float kBeepSeconds = 0.09f;
    constexpr float kSecondBeepStart = 0.11f;
    // The second beep starts at 0.11 s; with 90 ms beeps this leaves 20 ms of silence between them
    // and ends exactly at the 200 ms length.
    const bool second = time.seconds >= kSecondBeepStart;
    const float secondsIn = second ? time.seconds - kSecondBeepStart : time.seconds;
    // Silent gaps return before AdvancePhase, so the phase does not move while nothing sounds.
    if (secondsIn >= kBeepSeconds) return 0.0f;
    // 1320 / 880 = 1.5, the fifth.
    AdvancePhase(voice.phaseA, second ? 1320.0f : 880.0f, time.secondsPerSample);
    // 3 ms linear ramps at both ends of each beep against clicks.
    const float edges = EdgeRamp(secondsIn, kBeepSeconds - secondsIn, 0.003f, 0.003f);
    return 0.35f * edges * (0.8f * Triangle(voice.phaseA) + 0.2f * Square(voice.phaseA));
}

// Three falling square chirps, 200 ms apart.
float LowHealthWarningSample(Voice& voice, const VoiceTime& time) {
    constexpr float kPeriodSeconds = 0.2f;
    constexpr float kChirpSeconds = 0.14f;
    // Chirp index clamped to 2: chirps start at 0, 0.2 and 0.4 s, and after 0.54 s only silence
    // remains of the 600 ms. At 0.25 s this is chirp 1, 0.05 s in.
    const int chirp = std::min(2, static_cast<int>(time.seconds / kPeriodSeconds));
    const float secondsIn = time.seconds - static_cast<float>(chirp) * kPeriodSeconds;
    if (secondsIn >= kChirpSeconds) return 0.0f;
    // The pitch falls by 1600 Hz per second, from 1050 Hz to 1050 - 224 = 826 Hz at the chirp's
    // end.
    AdvancePhase(voice.phaseA, 1050.0f - 1600.0f * secondsIn, time.secondsPerSample);
    const float tone = LowPass(voice.filterA, Square(voice.phaseA),
                               LowPassCoefficient(3000.0f, time.secondsPerSample));
    return 0.3f * EdgeRamp(secondsIn, kChirpSeconds - secondsIn, 0.003f, 0.005f) * tone;
}

// Coarse sample-and-hold noise (it grows coarser) in three impacts, over a low square rumble.
float CrashSample(Voice& voice, NoiseGenerator& noise, const VoiceTime& time) {
    const float x = time.progress;
    const float fade = 1.0f - x;
    // A fresh Voice has holdSamples 0, so the first sample draws a value at once; the hold then
    // runs from about 0.04 ms up to 0.34 ms as progress grows.
    if (--voice.holdSamples <= 0) {
        voice.heldNoise = NextNoise(noise);
        const float holdSeconds = 0.00004f + 0.0003f * x;
        // At 48000 Hz this is 1 sample at the start and 16 near the end; the max keeps the hold at
        // least one sample at any rate.
        voice.holdSamples = std::max(1, static_cast<int>(holdSeconds / time.secondsPerSample));
    }
    constexpr std::array<float, 3> kImpactSeconds = {0.0f, 0.14f, 0.33f};
    constexpr std::array<float, 3> kImpactWeights = {1.0f, 0.7f, 0.5f};
    float impact = 0.0f;
    // Impacts at 0, 140 and 330 ms, each decaying with a squared law over 90 ms, so they never
    // overlap; weights 1, 0.7, 0.5 make each softer.
    for (size_t i = 0; i < kImpactSeconds.size(); ++i) {
        const float secondsIn = time.seconds - kImpactSeconds[i];
        if (secondsIn >= 0.0f && secondsIn < 0.09f)
            impact += kImpactWeights[i] * Squared(1.0f - secondsIn / 0.09f);
    }
    const float crunch =
        LowPass(voice.filterA, voice.heldNoise,
                LowPassCoefficient(300.0f + 3000.0f * fade * fade, time.secondsPerSample));
    AdvancePhase(voice.phaseA, 48.0f - 20.0f * x, time.secondsPerSample);
    const float rumble = LowPass(voice.filterB, Square(voice.phaseA),
                                 LowPassCoefficient(250.0f, time.secondsPerSample));
    // The 0.35 floor keeps the crunch audible between impacts; the whole mix fades with the square
    // of what is left.
    return fade * fade * (0.6f * crunch * (0.35f + impact) + 0.26f * rumble);
}

// A falling, wavering whine that runs into a big explosion.
float ShotDownSample(Voice& voice, NoiseGenerator& noise, const VoiceTime& time) {
    constexpr float kWhineSeconds = 0.75f;
    constexpr float kExplosionStart = 0.72f;
    constexpr float kExplosionSeconds = 0.78f;
    float sample = 0.0f;
    // The whine covers 0 to 0.75 s and the explosion starts at 0.72 s, so the two overlap by 30 ms
    // and leave no gap.
    if (time.seconds < kWhineSeconds) {
        const float fall = time.seconds / kWhineSeconds;
        AdvancePhase(voice.phaseB, 9.0f, time.secondsPerSample);
        const float waver = 1.0f + 0.03f * Triangle(voice.phaseB);
        // Falls from 1500 Hz to 1500 * 0.15 = 225 Hz, wavering ±3% at 9 Hz.
        AdvancePhase(voice.phaseA, 1500.0f * (1.0f - 0.85f * fall) * waver, time.secondsPerSample);
        // 10 ms attack and a 100 ms release ending at 0.75 s, where the whine stops.
        const float edges = EdgeRamp(time.seconds, kWhineSeconds - time.seconds, 0.01f, 0.1f);
        sample += 0.25f * edges * (0.6f * Triangle(voice.phaseA) + 0.4f * Square(voice.phaseA));
    }
    if (time.seconds >= kExplosionStart) {
        // 0.72 + 0.78 = 1.5 s, the sound's length, so the explosion's own progress reaches the end
        // together with the voice.
        const float progress = std::min(1.0f, (time.seconds - kExplosionStart) / kExplosionSeconds);
        sample += ExplosionSample(voice.phaseC, voice.filterA, voice.filterB, noise, progress,
                                  time.secondsPerSample, kShotDownExplosion);
    }
    return sample;
}

// Two detuned squares and a sub triangle sliding down two octaves, under a flickering sizzle.
float MeltSample(Voice& voice, NoiseGenerator& noise, const VoiceTime& time) {
    const float x = time.progress;
    // 220 Hz sliding down to 55 Hz, two octaves, over the full 3 s.
    const float pitchHz = 220.0f * (1.0f - 0.75f * x);
    AdvancePhase(voice.phaseA, pitchHz, time.secondsPerSample);
    // A 1.2% detune, which beats at 220 * 0.012 = 2.64 Hz at the start and slower as the pitch
    // falls.
    AdvancePhase(voice.phaseB, pitchHz * 1.012f, time.secondsPerSample);
    AdvancePhase(voice.phaseC, pitchHz * 0.5f, time.secondsPerSample);
    const float drone = LowPass(
        voice.filterA, Square(voice.phaseA) + Square(voice.phaseB) + 0.6f * Triangle(voice.phaseC),
        LowPassCoefficient(1500.0f - 1100.0f * x, time.secondsPerSample));
    const float white = NextNoise(noise);
    const float sizzle =
        white - LowPass(voice.filterB, white, LowPassCoefficient(2500.0f, time.secondsPerSample));
    if (--voice.holdSamples <= 0) {
        voice.heldNoise = NextNoise(noise);
        // A new held value every 15 ms, 720 samples at 48000 Hz.
        voice.holdSamples = std::max(1, static_cast<int>(0.015f / time.secondsPerSample));
    }
    // 4x(1 - x) is 0 at both ends and 1 halfway; the held noise scales it between 0.2 and 1 for
    // the flicker.
    const float flicker = 4.0f * x * (1.0f - x) * (0.6f + 0.4f * voice.heldNoise);
    // 80 ms fade in and a long 500 ms fade out.
    const float edges = EdgeRamp(time.seconds, time.secondsLeft, 0.08f, 0.5f);
    return edges * (0.16f * drone + 0.3f * sizzle * flicker);
}

// A bugle-like call: a 25% pulse over a triangle an octave down; the last note held with
// vibrato.
float VictorySample(Voice& voice, const VoiceTime& time) {
    struct Note {
        float startSeconds, lengthSeconds, frequencyHz;
    };
    constexpr std::array<Note, 6> kFanfare = {{{0.00f, 0.12f, 392.00f},
                                               {0.13f, 0.12f, 523.25f},
                                               {0.26f, 0.12f, 659.26f},
                                               {0.39f, 0.22f, 783.99f},
                                               {0.62f, 0.10f, 659.26f},
                                               {0.73f, 0.77f, 783.99f}}};
    // Linear scan for the last note whose start has passed: at 0.5 s it stops at index 3, since
    // 0.39 <= 0.5 < 0.62.
    size_t current = 0;
    while (current + 1 < kFanfare.size() && time.seconds >= kFanfare[current + 1].startSeconds)
        ++current;
    const Note& note = kFanfare[current];
    const float secondsIn = time.seconds - note.startSeconds;
    // The short gaps between notes (such as 0.12 to 0.13 s) and the time after each note are
    // silence.
    if (secondsIn >= note.lengthSeconds) return 0.0f;
    AdvancePhase(voice.phaseC, 5.5f, time.secondsPerSample);
    // No vibrato in a note's first 150 ms, then a ramp to 1% over 200 ms; only the held last note
    // gets it fully, the 0.22 s note reaching 0.35% at its end.
    const float vibratoDepth = 0.01f * std::clamp((secondsIn - 0.15f) / 0.2f, 0.0f, 1.0f);
    const float frequencyHz = note.frequencyHz * (1.0f + vibratoDepth * Triangle(voice.phaseC));
    AdvancePhase(voice.phaseA, frequencyHz, time.secondsPerSample);
    AdvancePhase(voice.phaseB, frequencyHz * 0.5f, time.secondsPerSample);
    // Accent 1.0 at each note's onset, decaying linearly to 0.7 over 60 ms.
    const float accent = 0.7f + 0.3f * std::max(0.0f, 1.0f - secondsIn / 0.06f);
    const float edges = EdgeRamp(secondsIn, note.lengthSeconds - secondsIn, 0.004f, 0.03f);
    return 0.22f * edges * accent * (Pulse(voice.phaseA, 0.25f) + 0.5f * Triangle(voice.phaseB));
}

// Dispatches on the voice's sound; Count, or any value outside the enum, yields silence.
float EventSample(Voice& voice, NoiseGenerator& noise, const VoiceTime& time) {
    switch (voice.sound) {
        case Sound::GunBurst:
            return GunBurstSample(voice, noise, time);
        case Sound::MissileLaunch:
            return MissileLaunchSample(voice, noise, time);
        case Sound::HouseHit:
            return ExplosionSample(voice.phaseA, voice.filterA, voice.filterB, noise, time.progress,
                                   time.secondsPerSample, kHouseExplosion);
        case Sound::EnemyExplosion:
            return ExplosionSample(voice.phaseA, voice.filterA, voice.filterB, noise, time.progress,
                                   time.secondsPerSample, kEnemyExplosion);
        case Sound::PlayerHit:
            return PlayerHitSample(voice, noise, time);
        case Sound::LockGained:
            return LockGainedSample(voice, time);
        case Sound::LowHealthWarning:
            return LowHealthWarningSample(voice, time);
        case Sound::Crash:
            return CrashSample(voice, noise, time);
        case Sound::ShotDown:
            return ShotDownSample(voice, noise, time);
        case Sound::Melt:
            return MeltSample(voice, noise, time);
        case Sound::Victory:
            return VictorySample(voice, time);
        case Sound::Count:
            break;
    }
    return 0.0f;
}

}  // namespace

int SoundLengthSamples(Sound sound, int sampleRate) {
    const auto index = static_cast<size_t>(sound);
    // Count, any index beyond the table and a non-positive rate give 0, which StartSound treats as
    // nothing to start.
    if (index >= kSoundLengthMilliseconds.size() || sampleRate <= 0) return 0;
    // The 64-bit product keeps the multiply from overflowing before the divide at any int rate;
    // Melt at 44100 Hz gives 3000 * 44100 / 1000 = 132300.
    return static_cast<int>(static_cast<int64_t>(kSoundLengthMilliseconds[index]) * sampleRate /
                            1000);
}

float NextEventSample(Voice& voice, NoiseGenerator& noise, float secondsPerSample) {
    const float elapsed = static_cast<float>(voice.elapsedSamples);
    const float length = static_cast<float>(voice.lengthSamples);
    // Dividing by length is reached only with lengthSamples above 0: StartSound rejects lengths of
    // 0 or less, and AddEventVoice calls this only while samples remain.
    const VoiceTime time{elapsed * secondsPerSample, (length - elapsed) * secondsPerSample,
                         elapsed / length, secondsPerSample};
    ++voice.elapsedSamples;
    return EventSample(voice, noise, time);
}
