// Counts every heap allocation while the game runs its frames and its loop: there
// must be none.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "frontend/flight.h"
#include "loop/game_loop.h"
#include "sound/audio_output.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/scripted_flight.h"

namespace {

TEST(NoAllocation, ThousandFramesWithMapWeaponsAndExplosionsAllocateNothing) {
    static GameState game;
    scripted_flight::Start(game);
    RunFrame(game);  // start-up is over after the first frame

    int mapFrames = 0, explodingFrames = 0;
    const uint64_t before = AllocationsSoFar();
    for (int frame = 1; frame <= 1000; ++frame) {
        scripted_flight::SetInputs(frame);
        RunFrame(game);
        mapFrames += game.showMap;
        for (const EnemyCraft& enemy : game.enemies) {
            explodingFrames += enemy.state > 0 && enemy.state < kDestroyed;
        }
    }
    const uint64_t during = AllocationsSoFar() - before;

    EXPECT_EQ(during, 0u);
    EXPECT_GT(mapFrames, 0) << "the script shows the map";
    EXPECT_GT(explodingFrames, 0) << "the script explodes enemies";
    EXPECT_GT(game.missileShots, 0);
    EXPECT_GT(game.gunShots, 0);
}

// The same flight through the game loop, with the input layer and the pause
// between frames: after the first frame, nothing allocates.
TEST(NoAllocation, TheGameLoopAllocatesNothingAfterItsFirstFrame) {
    static GameState game;
    struct Counted {
        uint64_t before = 0, during = 0;
        bool BeforeFrame(GameState& flown, uint32_t frame) {
            if (frame > 1000) return false;
            if (frame == 1) scripted_flight::SetTheScene(flown);
            if (frame == 2) before = AllocationsSoFar();
            scripted_flight::SetInputs(static_cast<int>(frame));
            return true;
        }
        bool AfterFrame(GameState&, uint32_t frame) {
            if (frame >= 2) during = AllocationsSoFar() - before;
            return true;
        }
        void BeforeEndScreen(const GameState&) {}
        void AfterEndScreen(const GameState&, uint32_t) {}
        bool FinishOnQuit() const { return true; }
    } counted;
    scripted_flight::PrepareBackend();
    const GameRun run = RunGameLoop(game, counted);
    EXPECT_EQ(run.frames, 1000u);
    EXPECT_EQ(counted.during, 0u);
}

// A flight that keeps its timeline (each frame's inputs, the checkpoints and a
// keyframe every 20 frames), as every flight does for rewinding and saving: after
// the first frame, nothing allocates either.
uint64_t flightBefore = 0, flightDuring = 0;

void FlyCounted(const GameState&, uint32_t frame) {
    if (frame == 0) return;
    if (frame == 2) flightBefore = AllocationsSoFar();
    if (frame >= 2) flightDuring = AllocationsSoFar() - flightBefore;
    scripted_flight::SetInputs(static_cast<int>(frame));
    headless::SetKey(kVkReturn, frame == 2);
    headless::SetKey(kVkEscape, frame >= 1000);
}

TEST(NoAllocation, AFlightKeepingItsTimelineAllocatesNothingAfterItsFirstFrame) {
    static GameState game;
    scripted_flight::PrepareBackend();
    Timeline* timeline = ProgramTimeline({});  // its memory is taken once, up front
    ASSERT_NE(timeline, nullptr);
    PilotedFlight<decltype(&FlyCounted)> flight{{.timeline = timeline}, &FlyCounted};
    const GameRun run = RunGameLoop(game, flight);
    EXPECT_EQ(run.frames, 1000u);
    EXPECT_EQ(flightDuring, 0u);
    EXPECT_EQ(timeline->keyframes.count, 1000u / kKeyframeInterval + 1);
    EXPECT_EQ(timeline->frames, 1000u);
}

// The audio device's callback runs on a thread of its own while the game pushes its
// sounds: neither side may allocate (nor lock, which the queue's design rules out).
TEST(NoAllocation, TheAudioCallbackAndThePushesAllocateNothing) {
    static AudioOutput output;
    InitAudioOutput(output, 48000, 100, false);
    std::atomic<bool> go{false}, stop{false};
    std::atomic<uint64_t> buffers{0};
    std::thread audio([&] {
        float buffer[512];
        while (!go.load())
            std::this_thread::yield();
        while (!stop.load()) {
            FillAudio(output, buffer, 512);
            buffers.fetch_add(1);
        }
    });
    const uint64_t before = AllocationsSoFar();
    go.store(true);
    for (int frame = 0; frame < 2000; ++frame) {
        PushStartSound(output.queue, static_cast<Sound>(frame % kSoundCount));
        PushSetRotor(output.queue, static_cast<int16_t>(frame % 2000), 100);
        if (frame % 100 == 0) PushSetMuted(output.queue, frame % 200 == 0);
        std::this_thread::yield();
    }
    while (buffers.load() < 50)
        std::this_thread::yield();
    stop.store(true);
    audio.join();
    EXPECT_EQ(AllocationsSoFar() - before, 0u);
    EXPECT_GE(buffers.load(), 50u);
}

// The counter itself must see allocations, or the test above proves nothing.
TEST(NoAllocation, CounterSeesAllocations) {
    static int* volatile array;
    static void* volatile raw;
    const uint64_t before = AllocationsSoFar();
    array = new int[16];
    raw = std::malloc(32);
    std::free(raw);
    delete[] array;
    EXPECT_GE(AllocationsSoFar() - before, 1u);
}

}  // namespace
