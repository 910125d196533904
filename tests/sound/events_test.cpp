// Every event sound: heard at once, within full scale, as long as its length and then silent;
// the voice pool's stealing; everything at once under the limiter.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <tuple>

#include "sound/mixer.h"
#include "tests/sound/sound_test_support.h"

namespace {

using namespace sound_test;

constexpr std::array<const char*, kSoundCount> kSoundNames = {
    "GunBurst",         "MissileLaunch", "HouseHit", "EnemyExplosion", "PlayerHit", "LockGained",
    "LowHealthWarning", "Crash",         "ShotDown", "Melt",           "Victory"};

}  // namespace

// Names a sound in test output in place of its byte; beside Sound, where the printer looks.
static void PrintTo(Sound sound, std::ostream* os) {
    *os << kSoundNames[static_cast<size_t>(sound)];
}

namespace {

class EventSound : public ::testing::TestWithParam<std::tuple<Sound, int>> {};

TEST_P(EventSound, SoundsPromptlyWithinFullScaleFillsItsLengthThenEnds) {
    const auto [sound, sampleRate] = GetParam();
    Mixer mixer;
    InitMixer(mixer, sampleRate);
    StartSound(mixer, sound);
    const int length = SoundLengthSamples(sound, sampleRate);
    ASSERT_GT(length, sampleRate / 10);
    const std::vector<float> samples = Render(mixer, length);

    EXPECT_GT(Rms(samples), 0.02);
    EXPECT_LE(Peak(samples), 1.0f);
    const auto firstHeard = std::find_if(samples.begin(), samples.end(),
                                         [](float sample) { return std::fabs(sample) > 0.01f; });
    EXPECT_LT(firstHeard - samples.begin(), sampleRate / 200) << "first audible sample";
    const std::vector<float> lastFifth(samples.end() - length / 5, samples.end());
    EXPECT_GT(Rms(lastFifth), 0.0) << "silent before its length is over";

    const std::vector<float> after = Render(mixer, sampleRate / 2);
    EXPECT_EQ(Peak(after), 0.0f);
}

std::vector<Sound> AllSounds() {
    std::vector<Sound> sounds;
    for (int index = 0; index < kSoundCount; ++index)
        sounds.push_back(static_cast<Sound>(index));
    return sounds;
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<Sound, int>>& info) {
    return std::string(kSoundNames[static_cast<size_t>(std::get<0>(info.param))]) + "_" +
           std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(EverySoundAtTwoRates, EventSound,
                         ::testing::Combine(::testing::ValuesIn(AllSounds()),
                                            ::testing::Values(44100, 48000)),
                         CaseName);

TEST(EventSounds, StartingCountMakesNoVoice) {
    Mixer mixer;
    InitMixer(mixer, 48000);
    StartSound(mixer, Sound::Count);
    EXPECT_EQ(Peak(Render(mixer, 4800)), 0.0f);
    EXPECT_EQ(SoundLengthSamples(Sound::Count, 48000), 0);
}

// The fanfare and the lock beeps use no noise, so what is heard after the beeps end is the
// fanfare alone: it goes on beside 15 beeps and is stolen by the 16th.
TEST(VoicePool, ANewEventStealsTheOldestVoiceWhenAllAreBusy) {
    constexpr int kSampleRate = 48000;
    for (int beeps : {kVoiceCount - 1, kVoiceCount}) {
        Mixer mixer;
        InitMixer(mixer, kSampleRate);
        StartSound(mixer, Sound::Victory);
        for (int i = 0; i < beeps; ++i)
            StartSound(mixer, Sound::LockGained);
        Render(mixer, SoundLengthSamples(Sound::LockGained, kSampleRate));
        const double fanfareAfterBeeps = Rms(Render(mixer, kSampleRate / 2));
        if (beeps < kVoiceCount)
            EXPECT_GT(fanfareAfterBeeps, 0.02) << beeps << " beeps";
        else
            EXPECT_EQ(fanfareAfterBeeps, 0.0) << beeps << " beeps";
    }
}

TEST(VoicePool, EverythingAtOnceAtFullVolumeAndThrottleNeverClips) {
    constexpr int kSampleRate = 48000;
    Mixer mixer;
    InitMixer(mixer, kSampleRate);
    SetRotor(mixer, kRotorMaxSpeed, 100);
    Render(mixer, kSampleRate);  // the rotor up to full level
    for (int round = 0; round < 2; ++round) {
        for (Sound sound : AllSounds())
            StartSound(mixer, sound);
    }
    const std::vector<float> samples = Render(mixer, 3 * kSampleRate);
    EXPECT_LE(Peak(samples), 1.0f);
    EXPECT_GT(Rms(samples), 0.1)
        << "the limiter should hold the mix under full scale, not crush it";
}

}  // namespace
