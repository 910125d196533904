// Playing through the headless backend: flying again gives a fresh game, the
// summary sits over the last picture without touching the game's pages, and a
// pause holds the game between two frames.
#include "frontend/play.h"

#include <gtest/gtest.h>

#include <cstring>

#include "frontend/summary.h"
#include "game/game.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/support/scripted_flight.h"

namespace {

constexpr uint32_t kFlightFrames = 40;  // frames flown before Escape ends each game

// A fresh headless backend that hashes what it shows, with the stick at rest and
// Escape ending the game after kFlightFrames frames.
void ResetForAFlight() {
    headless::Reset();
    headless::HashPresentedPages();
    headless::SetMouse(160, 120, 0);
    headless::PressKeyAtFrame(kVkEscape, kFlightFrames);
}

class PlayTest : public ::testing::Test {
protected:
    void SetUp() override { ResetForAFlight(); }
};

TEST_F(PlayTest, SameWorldAgainShowsTheSameFramesAsAFreshRunAndEnterAnotherWorld) {
    headless::SetSeed(99);  // the clock, for Enter's new world
    headless::QueueMenuKey(MenuKey::R);
    headless::QueueMenuKey(MenuKey::Enter);
    Options options;
    options.seedGiven = true;
    options.seed = 7;
    EXPECT_EQ(PlayGames(options), 0);
    ASSERT_EQ(headless::GamesOpened(), 3);
    EXPECT_NE(headless::GameHash(0), 0u);
    EXPECT_EQ(headless::GameHash(1), headless::GameHash(0)) << "R flies seed 7 again";
    EXPECT_NE(headless::GameHash(2), headless::GameHash(0)) << "Enter flies a new world";
    EXPECT_EQ(SeedInUse(), 99u);
    EXPECT_FALSE(headless::GraphOpen()) << "the window closes when the player quits";

    // A run that starts with seed 7 shows the very frames of the second game.
    ResetForAFlight();
    options.once = true;
    EXPECT_EQ(PlayGames(options), 0);
    EXPECT_EQ(headless::GamesOpened(), 1);
    EXPECT_EQ(headless::GameHash(0), [] {
        ResetForAFlight();
        headless::QueueMenuKey(MenuKey::R);
        Options twice;
        twice.seedGiven = true;
        twice.seed = 7;
        PlayGames(twice);
        return headless::GameHash(1);
    }());
}

TEST_F(PlayTest, OnceEndsAfterTheEndScreenWithoutASummary) {
    Options options;
    options.once = true;
    EXPECT_EQ(PlayGames(options), 0);
    EXPECT_EQ(headless::GamesOpened(), 1);
    EXPECT_EQ(headless::ShownOverlay(), nullptr);
    EXPECT_FALSE(headless::GraphOpen());
}

TEST_F(PlayTest, SummaryIsAnOverlayAndLeavesTheLastPictureAlone) {
    static GameState game;
    uint32_t frames = 0;
    int16_t healthBefore = 0;
    headless::SetSeed(5);
    FlyOneGame(game, frames, healthBefore);
    EXPECT_EQ(frames, kFlightFrames);
    static uint8_t before[kScreenWidth * kScreenHeight];
    std::memcpy(before, ShownPage(), sizeof(before));
    static Overlay summary;
    BuildSummaryOverlay(summary, RecordFlight(game, healthBefore, SeedInUse(), frames));
    ShowOverlay(&summary);
    EXPECT_EQ(headless::ShownOverlay(), &summary);
    EXPECT_TRUE(summary.dimPicture);
    EXPECT_EQ(0, std::memcmp(before, ShownPage(), sizeof(before)));
    ShowOverlay(nullptr);
}

// Sound is announced and never read back: with it muted or at any volume, and with
// every sound logged, the frames are those of the golden flight.
TEST(Sound, MutingOrTheVolumeChangesNoFrame) {
    static GameState game;
    uint64_t hashes[3] = {};
    const SessionSettings settings[3] = {{}, {.mute = true}, {.volume = 7}};
    for (int i = 0; i < 3; ++i) {
        scripted_flight::Start(game);
        headless::HashPresentedPages();
        ConfigureSession(settings[i]);
        for (int frame = 0; frame < 300; ++frame) {
            scripted_flight::SetInputs(frame);
            RunFrame(game);
        }
        hashes[i] = headless::PresentedHash();
        EXPECT_GT(headless::SoundEventCount(), 50);
    }
    EXPECT_EQ(hashes[1], hashes[0]);
    EXPECT_EQ(hashes[2], hashes[0]);
}

TEST(Pause, AGamePausedBetweenFramesGoesOnExactlyAsIfItHadNot) {
    static GameState game;
    uint64_t hashes[2] = {};
    for (int paused = 0; paused < 2; ++paused) {
        scripted_flight::Start(game);
        headless::HashPresentedPages();
        for (int frame = 0; frame < 60; ++frame) {
            if (paused == 1 && frame == 20) headless::PauseInNextDelay(500);
            scripted_flight::SetInputs(frame);
            RunFrame(game);
        }
        hashes[paused] = headless::PresentedHash();
        EXPECT_EQ(headless::PausedWaits(), paused == 1 ? 500u : 0u);
        EXPECT_EQ(headless::ElapsedMs(), 60u * 50u) << "no frame time passes while paused";
    }
    EXPECT_EQ(hashes[0], hashes[1]);
}

}  // namespace
