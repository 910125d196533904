// The rotor follows the throttle in thump rate and whine pitch, glides between speeds, shakes
// when damaged and winds down when the helicopter is down.
#include <gtest/gtest.h>

#include "sound/mixer.h"
#include "tests/sound/sound_test_support.h"

namespace {

using namespace sound_test;

constexpr int kSampleRate = 48000;
// The band searched for the whine; StrongestFrequencyHz tests each whole hertz in it, so a wider
// band costs more time.
constexpr double kWhineLowHz = 250.0, kWhineHighHz = 2500.0;

class Rotor : public ::testing::Test {
protected:
    // A fresh mixer for each test; the rotor stays silent until the first SetRotor.
    void SetUp() override { InitMixer(mixer, kSampleRate); }

    // Sets the rotor and lets its level and speed settle.
    void Settle(int16_t speed, int16_t health) {
        SetRotor(mixer, speed, health);
        // Three seconds are rendered and thrown away so that speed and level have settled before
        // anything is measured.
        Render(mixer, 3 * kSampleRate);
    }

    double WhineHz(int count) {
        // Renders count samples and searches them; at 48000 Hz, 16384 samples resolve about 2.9 Hz
        // and 4096 samples about 11.7 Hz, while taking a shorter span.
        return StrongestFrequencyHz(Render(mixer, count), kSampleRate, kWhineLowHz, kWhineHighHz);
    }

    Mixer mixer;
};

TEST_F(Rotor, WhinePitchAndThumpRateRiseWithSpeed) {
    Settle(400, 100);
    const double slowWhine = WhineHz(16384);
    const Beat slowBeat = MeasureBeat(Render(mixer, 2 * kSampleRate), kSampleRate);
    Settle(1600, 100);
    const double fastWhine = WhineHz(16384);
    const Beat fastBeat = MeasureBeat(Render(mixer, 2 * kSampleRate), kSampleRate);

    // Speed is quadrupled, but only a 1.5 times rise is required of pitch and beat rate.
    EXPECT_GT(fastWhine, 1.5 * slowWhine);
    EXPECT_GT(fastBeat.rateHz, 1.5 * slowBeat.rateHz);
    EXPECT_GT(slowBeat.regularity, 0.5);
    EXPECT_GT(fastBeat.regularity, 0.5);
}

TEST_F(Rotor, ThrottleChangesGlideRatherThanJump) {
    Settle(400, 100);
    const double before = WhineHz(4096);
    SetRotor(mixer, 1600, 100);
    // About 85 ms right after the change, short enough to catch the glide near its start.
    const double justAfter = WhineHz(4096);
    Render(mixer, 4 * kSampleRate);
    const double settled = WhineHz(4096);
    // The first window must have covered less than 30 percent of the change; for example, with
    // before at 400 Hz and settled at 900 Hz, justAfter must be below 550 Hz.
    EXPECT_LT(justAfter, before + 0.3 * (settled - before));
    EXPECT_GT(settled, 1.5 * before);
}

TEST_F(Rotor, LowHealthMakesTheThumpsIrregular) {
    Settle(600, 100);
    const Beat healthy = MeasureBeat(Render(mixer, 3 * kSampleRate), kSampleRate);
    Settle(600, 10);
    const Beat shaking = MeasureBeat(Render(mixer, 3 * kSampleRate), kSampleRate);
    // Both readings are taken at the same speed, so only health differs, and regularity must fall
    // by more than 0.2.
    EXPECT_LT(shaking.regularity, healthy.regularity - 0.2);
}

TEST_F(Rotor, SilentUntilFirstSetAndAfterWindingDownOnceDown) {
    EXPECT_EQ(Peak(Render(mixer, kSampleRate)), 0.0f);
    Settle(600, 100);
    EXPECT_GT(Rms(Render(mixer, kSampleRate)), 0.02);

    // Health 0 starts the wind-down even though speed is still 600.
    SetRotor(mixer, 600, 0);
    const std::vector<float> windingDown = Render(mixer, kSampleRate / 2);
    EXPECT_GT(Rms(windingDown), 0.0) << "it winds down rather than stopping dead";
    // Five seconds for the wind-down to finish; the next second must then be exactly silent.
    Render(mixer, 5 * kSampleRate);
    EXPECT_EQ(Peak(Render(mixer, kSampleRate)), 0.0f);

    // Giving health again after the wind-down starts the rotor anew.
    SetRotor(mixer, 600, 100);
    EXPECT_GT(Rms(Render(mixer, 2 * kSampleRate)), 0.02) << "a new flight starts it again";
}

}  // namespace
