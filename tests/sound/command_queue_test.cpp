// The game-to-audio command ring: order across two threads, dropping when full, and the mixer
// calls it makes when drained.
#include "sound/command_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "tests/sound/sound_test_support.h"

namespace {

// A command carrying a sequence number in its two fields.
SoundCommand Numbered(uint32_t number) {
    // Keeps the low 15 bits in first, so it stays non-negative as an int16_t, and puts the rest in
    // second; 200000 becomes first 3392 and second 6, since 6 * 32768 = 196608.
    return SoundCommand{CommandType::SetRotor, Sound::Count, static_cast<int16_t>(number & 0x7FFF),
                        static_cast<int16_t>(number >> 15)};
}

uint32_t NumberOf(const SoundCommand& command) {
    // Reverses Numbered: 3392 | (6 << 15) gives back 200000; numbers below 2^30 survive the round
    // trip, far above kCommandsPerRun.
    return static_cast<uint32_t>(command.first) | (static_cast<uint32_t>(command.second) << 15);
}

// Large enough that the two threads overlap many times and the ring wraps round many times in a
// run.
constexpr uint32_t kCommandsPerRun = 200000;

TEST(CommandQueue, DeliversEveryCommandInOrderBetweenTwoThreads) {
    CommandQueue queue;
    std::thread producer([&queue] {
        for (uint32_t number = 0; number < kCommandsPerRun; ++number) {
            // Retries a refused push instead of moving on, so every number is delivered and any
            // gap or swap shows up as an ordering error.
            while (!PushCommand(queue, Numbered(number)))
                std::this_thread::yield();
        }
    });
    uint32_t expected = 0;
    uint32_t outOfOrder = 0;
    while (expected < kCommandsPerRun) {
        SoundCommand command;
        // An empty queue is not a failure here; expected only advances on a real pop.
        if (!PopCommand(queue, command)) {
            std::this_thread::yield();
            continue;
        }
        // Counts mismatches rather than asserting, so the loop still takes all kCommandsPerRun
        // commands and the producer can finish before join.
        if (NumberOf(command) != expected) ++outOfOrder;
        ++expected;
    }
    producer.join();
    EXPECT_EQ(outOfOrder, 0u);
    SoundCommand leftover;
    // Once both sides are done, nothing extra may be left in the ring.
    EXPECT_FALSE(PopCommand(queue, leftover));
}

TEST(CommandQueue, AFullQueueDropsThePushAndKeepsWhatItHolds) {
    CommandQueue queue;
    // All kCommandQueueCapacity pushes must succeed, so the full capacity is usable.
    for (uint32_t number = 0; number < kCommandQueueCapacity; ++number)
        ASSERT_TRUE(PushCommand(queue, Numbered(number)));
    EXPECT_FALSE(PushCommand(queue, Numbered(kCommandQueueCapacity)));
    EXPECT_FALSE(PushStartSound(queue, Sound::GunBurst));
    // One refusal from PushCommand and one from PushStartSound: both kinds of push add to the same
    // counter.
    EXPECT_EQ(queue.droppedCount.load(), 2u);

    SoundCommand command;
    ASSERT_TRUE(PopCommand(queue, command));
    EXPECT_EQ(NumberOf(command), 0u);
    // Freeing one slot is enough for a push, and 1000 must come out only after numbers 1 to
    // capacity - 1, in order, as the ring wraps.
    EXPECT_TRUE(PushCommand(queue, Numbered(1000)));
    for (uint32_t number = 1; number < kCommandQueueCapacity; ++number) {
        ASSERT_TRUE(PopCommand(queue, command));
        EXPECT_EQ(NumberOf(command), number);
    }
    ASSERT_TRUE(PopCommand(queue, command));
    EXPECT_EQ(NumberOf(command), 1000u);
    EXPECT_FALSE(PopCommand(queue, command));
}

// A producer that never waits against a consumer that drains now and then, as a device callback
// does: the producer finishes, and what arrives is an ordered subset of what was sent, the rest
// counted as dropped.
TEST(CommandQueue, AProducerThatNeverWaitsLosesCommandsButNotTheirOrder) {
    CommandQueue queue;
    std::atomic<bool> producerDone{false};
    std::thread producer([&] {
        for (uint32_t number = 0; number < kCommandsPerRun; ++number)
            PushCommand(queue, Numbered(number));
        // Set only after the last push, so when the consumer sees it, every command has been
        // either queued or dropped.
        producerDone = true;
    });
    uint32_t received = 0, outOfOrder = 0;
    int64_t last = -1;
    for (bool done = false; !done;) {
        // Read before draining, so the pass that sees true still drains what was pushed before the
        // flag was set.
        done = producerDone.load();
        SoundCommand command;
        while (PopCommand(queue, command)) {
            // last starts at -1 so that number 0 passes; each later number must be strictly
            // greater.
            if (static_cast<int64_t>(NumberOf(command)) <= last) ++outOfOrder;
            last = NumberOf(command);
            ++received;
        }
        // The pause lets the producer overrun the ring, which the dropped count below requires.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    producer.join();
    EXPECT_EQ(outOfOrder, 0u);
    EXPECT_GT(queue.droppedCount.load(), 0u);
    // Every command is accounted for exactly once: received or dropped.
    EXPECT_EQ(received + queue.droppedCount.load(), kCommandsPerRun);
}

TEST(CommandQueue, DrainAppliesTheCommandsToTheMixerInOrder) {
    CommandQueue queue;
    Mixer mixer;
    InitMixer(mixer, 48000);
    PushSetVolume(queue, 10);
    PushSetVolume(queue, 70);
    PushSetMuted(queue, true);
    PushSetMuted(queue, false);
    PushSetRotor(queue, 800, 55);
    PushStartSound(queue, Sound::Crash);
    // Applied in push order, so the later volume of 70 and the later unmute are the values that
    // stick.
    DrainCommands(queue, mixer);

    EXPECT_EQ(mixer.volumePercent, 70);
    EXPECT_FALSE(mixer.muted);
    EXPECT_TRUE(mixer.rotor.running);
    EXPECT_EQ(mixer.rotor.targetSpeed, 800);
    EXPECT_EQ(mixer.rotor.health, 55);
    int crashVoices = 0;
    for (const Voice& voice : mixer.voices)
        crashVoices += voice.active && voice.sound == Sound::Crash ? 1 : 0;
    EXPECT_EQ(crashVoices, 1);
    SoundCommand leftover;
    EXPECT_FALSE(PopCommand(queue, leftover));
}

}  // namespace
