// Playing through the headless backend and the game loop: flying again gives a
// fresh game, the summary sits over the last picture without touching the game's
// pages, a pause holds the game between two frames, muting silences the sound
// and changes no frame, and a request to quit finishes the flight.
#include "frontend/play.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "frontend/summary.h"
#include "loop/game_loop.h"
#include "platform/headless/headless.h"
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
    headless::QueueMenuChoice(MenuChoice::FlySameWorld);
    headless::QueueMenuChoice(MenuChoice::FlyNewWorld);
    headless::QueueMenuChoice(MenuChoice::Quit);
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
    EXPECT_EQ(headless::StopShowingCalls(), 0u) << "Escape on the summary is no close";

    // A run that starts with seed 7 shows the very frames of the second game.
    ResetForAFlight();
    options.once = true;
    EXPECT_EQ(PlayGames(options), 0);
    EXPECT_EQ(headless::GamesOpened(), 1);
    EXPECT_EQ(headless::GameHash(0), [] {
        ResetForAFlight();
        headless::QueueMenuChoice(MenuChoice::FlySameWorld);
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
    EXPECT_EQ(headless::WaitsForInput(), 0u) << "no summary waited for a key";
    EXPECT_EQ(headless::ShownOverlay(), nullptr);
    EXPECT_FALSE(headless::GraphOpen());
}

TEST_F(PlayTest, APageOffersNoQuittingOnTheSummary) {
    headless::QueueMenuChoice(MenuChoice::Quit);         // Escape: nothing happens
    headless::QueueMenuChoice(MenuChoice::FlyNewWorld);  // Enter flies again
    Options options;
    options.offerQuit = false;
    EXPECT_EQ(PlayGames(options), 0);
    EXPECT_EQ(headless::GamesOpened(), 2) << "the second summary ends when nothing more comes";
}

TEST_F(PlayTest, SummaryIsAnOverlayAndLeavesTheLastPictureAlone) {
    static GameState game;
    headless::SetSeed(5);
    PlainFlight flight;
    const GameRun run = RunGameLoop(game, flight);
    EXPECT_EQ(run.frames, kFlightFrames);
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(game.ending, GameEnding::Left);
    static uint8_t before[kScreenWidth * kScreenHeight];
    std::memcpy(before, ShownPage(), sizeof(before));
    static Overlay summary;
    BuildSummaryOverlay(summary, RecordFlight(game, SeedInUse(), run.frames), true);
    ShowOverlay(&summary);
    EXPECT_EQ(headless::ShownOverlay(), &summary);
    EXPECT_TRUE(summary.dimPicture);
    EXPECT_EQ(0, std::memcmp(before, ShownPage(), sizeof(before)));
    ShowOverlay(nullptr);
}

// The scripted flight through the game loop for a number of frames, with a hook
// after each frame.
template <typename AfterEachFrame>
struct ScriptedFlight {
    uint32_t frames;
    AfterEachFrame afterFrame;

    bool BeforeFrame(GameState& game, uint32_t frame) {
        if (frame > frames) return false;
        if (frame == 1) scripted_flight::SetTheScene(game);
        scripted_flight::SetInputs(static_cast<int>(frame - 1));
        return true;
    }
    bool AfterFrame(GameState&, uint32_t frame) {
        afterFrame(frame);
        return true;
    }
    void BeforeEndScreen(const GameState&) {}
    void AfterEndScreen(const GameState&, uint32_t) {}
    bool FinishOnQuit() const { return true; }
};

// Sound is announced and never read back, and the one mute setting silences it:
// M pressed in flight makes the mixer's output exact silence from then on, and
// with it muted or at any volume the frames are those of a flight with sound.
TEST(Sound, MuteSilencesTheMixerAndChangesNoFrame) {
    static GameState game;
    constexpr int kSamplesPerFrame = 2400;  // 50 ms at 48,000 a second
    constexpr uint32_t kMuteFrame = 100;
    struct Run {
        SessionSettings settings;
        bool pressM;
        uint64_t hash;
        float loudestBefore, loudestAfter;
    };
    Run runs[] = {{{}, false, 0, 0, 0}, {{}, true, 0, 0, 0}, {{.volume = 7}, false, 0, 0, 0}};
    for (Run& run : runs) {
        scripted_flight::PrepareBackend();
        headless::HashPresentedPages();
        ConfigureSession(run.settings);
        if (run.pressM) headless::PressKeyAtFrame(Key::M, kMuteFrame);
        static float samples[kSamplesPerFrame];
        auto listen = [&run](uint32_t frame) {
            headless::RenderSound(samples, kSamplesPerFrame);
            float& loudest = frame < kMuteFrame ? run.loudestBefore : run.loudestAfter;
            for (float sample : samples)
                loudest = std::max(loudest, std::abs(sample));
        };
        ScriptedFlight<decltype(listen)> flight{300, listen};
        RunGameLoop(game, flight);
        run.hash = headless::PresentedHash();
        EXPECT_GT(headless::SoundEventCount(), 50);
    }
    EXPECT_GT(runs[0].loudestAfter, 0.01f);
    EXPECT_GT(runs[1].loudestBefore, 0.01f);
    EXPECT_EQ(runs[1].loudestAfter, 0.0f) << "muted: exact silence";
    EXPECT_TRUE(Settings().volume == 7 && !Settings().mute);
    EXPECT_LT(runs[2].loudestAfter, runs[0].loudestAfter);
    EXPECT_EQ(runs[1].hash, runs[0].hash);
    EXPECT_EQ(runs[2].hash, runs[0].hash);
}

// P pressed in flight pauses the game loop between two frames; it stands still
// through the waits and goes on exactly as if it had not paused.
TEST(Pause, PAndTheLoopHoldTheGameBetweenTwoFrames) {
    static GameState game;
    constexpr uint32_t kPauseFrame = 20;
    constexpr uint32_t kIdleWaits = 500;
    uint64_t hashes[2] = {};
    for (int paused = 0; paused < 2; ++paused) {
        scripted_flight::PrepareBackend();
        headless::HashPresentedPages();
        if (paused == 1) {
            headless::PressKeyAtFrame(Key::P, kPauseFrame);
            headless::PressKeyAtNextWaits(Key::P, kIdleWaits);
        }
        std::vector<uint64_t> waitsAfter;
        bool pausedOverlaySeen = false;
        auto note = [&](uint32_t frame) {
            waitsAfter.push_back(headless::WaitsForInput());
            if (frame == kPauseFrame) pausedOverlaySeen = headless::PausedOverlayShown();
        };
        ScriptedFlight<decltype(note)> flight{60, note};
        const GameRun run = RunGameLoop(game, flight);
        hashes[paused] = headless::PresentedHash();
        EXPECT_EQ(run.frames, 60u);
        EXPECT_FALSE(run.quit);
        EXPECT_EQ(headless::ElapsedMs(), 60u * 50u) << "no frame time passes while paused";
        EXPECT_EQ(pausedOverlaySeen, paused == 1) << "the pause notice over the picture";
        // The waits all fall between frame 20 and frame 21.
        const uint64_t stood = paused == 1 ? kIdleWaits + 1 : 0;
        EXPECT_EQ(waitsAfter[kPauseFrame - 1], 0u);
        EXPECT_EQ(waitsAfter[kPauseFrame], stood);
        EXPECT_EQ(waitsAfter.back(), stood);
    }
    EXPECT_EQ(hashes[0], hashes[1]);
}

}  // namespace
