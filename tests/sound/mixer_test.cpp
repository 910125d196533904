// Master volume and mute over the whole mix.
#include "sound/mixer.h"

#include <gtest/gtest.h>

#include "tests/sound/sound_test_support.h"

namespace {

using namespace sound_test;

// Each rendered scene is one second at this rate.
constexpr int kSampleRate = 48000;

// The rotor at cruise with an explosion and a missile, at the volume and mute given.
std::vector<float> RenderScene(int volumePercent, bool muted) {
    Mixer mixer;
    InitMixer(mixer, kSampleRate);
    SetVolume(mixer, volumePercent);
    SetMuted(mixer, muted);
    SetRotor(mixer, 600, 100);
    StartSound(mixer, Sound::EnemyExplosion);
    StartSound(mixer, Sound::MissileLaunch);
    return Render(mixer, kSampleRate);
}

TEST(MasterVolume, HalfVolumeIsQuieterAndZeroIsSilent) {
    const double full = Rms(RenderScene(100, false));
    const double half = Rms(RenderScene(50, false));
    EXPECT_GT(full, 0.02);
    // At 50 percent the RMS must be below half and above a tenth of the full-volume RMS.
    EXPECT_LT(half, 0.5 * full);
    EXPECT_GT(half, 0.1 * full);

    const std::vector<float> zero = RenderScene(0, false);
    // The first half second is skipped because the level may take time to fall to zero; only the
    // rest must be exact silence.
    const std::vector<float> afterTheGlide(zero.begin() + kSampleRate / 2, zero.end());
    EXPECT_EQ(Peak(afterTheGlide), 0.0f);
}

TEST(MasterVolume, MutedRendersExactZerosAndUnmutingResumes) {
    // Muting must give exact zeros, not merely quiet sound.
    EXPECT_EQ(Peak(RenderScene(100, true)), 0.0f);

    Mixer mixer;
    InitMixer(mixer, kSampleRate);
    SetMuted(mixer, true);
    SetRotor(mixer, 600, 100);
    StartSound(mixer, Sound::Melt);
    EXPECT_EQ(Peak(Render(mixer, kSampleRate)), 0.0f);
    SetMuted(mixer, false);
    // Sounds started while muted keep running, so unmuting after a second still hears the melt and
    // the rotor.
    EXPECT_GT(Rms(Render(mixer, kSampleRate / 2)), 0.02) << "the melt and the rotor went on";
}

}  // namespace
