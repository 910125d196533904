// The rotor: a blade-slap thump (low-passed noise over a low triangle, a sharp envelope per blade
// pass) and a turbine whine, both following the throttle with a glide. Below the shake health
// the thumps waver, come irregularly and some fall weak; once down the rotor winds to silence.
#include "sound/synthesis.h"

using namespace synthesis;

namespace {

constexpr float kSpeedGlideSeconds = 0.6f;  // how fast the sound follows the throttle
constexpr float kLevelGlideSeconds = 0.5f;  // fade in at the first SetRotor, out once down
constexpr float kSilentLevel = 1e-4f;       // -80 dB: a winding-down rotor stops here
constexpr float kThumpDecaySeconds = 0.025f;
constexpr float kThumpAttackSeconds = 0.0015f;
constexpr float kWobbleHz = 2.3f;  // the sway of a damaged rotor

// Blade passes a second, body tone, whine and loudness at the throttle, 0 to 1.
float ThumpRateHz(float throttle) {
    return 4.0f + 24.0f * throttle;
}
float BodyToneHz(float throttle) {
    return 55.0f + 35.0f * throttle;
}
float WhineHz(float throttle) {
    return 320.0f + 1000.0f * throttle;
}
float Loudness(float throttle) {
    return 0.35f + 0.65f * throttle;
}

// How far below the shake health the helicopter is, 0 (healthy or down) to 1.
float Damage(const RotorVoice& rotor) {
    if (rotor.health < 1 || rotor.health >= kRotorShakeHealth) return 0.0f;
    return static_cast<float>(kRotorShakeHealth - rotor.health) /
           static_cast<float>(kRotorShakeHealth);
}

// A blade pass: a full thump, or with damage now and then a weak one, and a jittered next gap.
void StartThump(RotorVoice& rotor, NoiseGenerator& noise, float damage) {
    const float chance = 0.5f + 0.5f * NextNoise(noise);
    const bool weak = damage > 0.0f && chance < 0.15f + 0.35f * damage;
    rotor.thumpEnvelope = weak ? 0.25f : 1.0f;
    rotor.thumpRateJitter = 1.0f + 0.3f * damage * NextNoise(noise);
}

}  // namespace

void RenderRotor(RotorVoice& rotor, NoiseGenerator& noise, float secondsPerSample, float* out,
                 int sampleCount) {
    if (!rotor.running) {
        std::fill(out, out + sampleCount, 0.0f);
        return;
    }
    const bool down = rotor.health < 1;
    const float speedTarget = down ? 0.0f : static_cast<float>(rotor.targetSpeed);
    const float levelTarget = down ? 0.0f : 1.0f;
    const float damage = Damage(rotor);
    const float speedGlide = GlideCoefficient(kSpeedGlideSeconds, secondsPerSample);
    const float levelGlide = GlideCoefficient(kLevelGlideSeconds, secondsPerSample);
    const float thumpDecay = std::exp(-secondsPerSample / kThumpDecaySeconds);
    const float thumpAttack = GlideCoefficient(kThumpAttackSeconds, secondsPerSample);
    for (int i = 0; i < sampleCount; ++i) {
        Glide(rotor.speed, speedTarget, speedGlide);
        Glide(rotor.level, levelTarget, levelGlide);
        if (down && rotor.level < kSilentLevel) rotor.level = 0.0f;
        const float throttle = rotor.speed / static_cast<float>(kRotorMaxSpeed);
        AdvancePhase(rotor.wobblePhase, kWobbleHz, secondsPerSample);
        const float wobble = damage * Triangle(rotor.wobblePhase);

        rotor.thumpPhase += ThumpRateHz(throttle) * (1.0f + 0.15f * wobble) *
                            rotor.thumpRateJitter * secondsPerSample;
        if (rotor.thumpPhase >= 1.0f) {
            rotor.thumpPhase -= 1.0f;
            StartThump(rotor, noise, damage);
        }
        rotor.thumpEnvelope *= thumpDecay;
        rotor.thumpSmoothed += (rotor.thumpEnvelope - rotor.thumpSmoothed) * thumpAttack;

        const float white = NextNoise(noise);
        AdvancePhase(rotor.bodyPhase, BodyToneHz(throttle), secondsPerSample);
        const float bodyNoise =
            LowPass(rotor.bodyFilter, white,
                    LowPassCoefficient(300.0f + 500.0f * throttle, secondsPerSample));
        const float body = 2.2f * bodyNoise + 0.6f * Triangle(rotor.bodyPhase);
        AdvancePhase(rotor.whinePhase, WhineHz(throttle) * (1.0f + 0.05f * wobble),
                     secondsPerSample);
        const float whine = Triangle(rotor.whinePhase);
        out[i] =
            rotor.level * Loudness(throttle) * (0.3f * rotor.thumpSmoothed * body + 0.045f * whine);
    }
    if (down && rotor.level == 0.0f) rotor.running = false;
}
