// Counts every heap allocation while the game runs its frames: there must be none.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

#include "sound/audio_output.h"
#include "tests/support/scripted_flight.h"

namespace {
std::atomic<uint64_t> allocations{0};
}

// The replacement operators hand their blocks to malloc and free by design.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    ++allocations;
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}

// The sanitizers bring their own malloc; elsewhere the C allocator is counted too.
#if !defined(__SANITIZE_ADDRESS__)
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
extern "C" void* malloc(std::size_t size) {
    ++allocations;
    return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t count, std::size_t size) {
    ++allocations;
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* block, std::size_t size) {
    ++allocations;
    return __libc_realloc(block, size);
}
#endif

namespace {

TEST(NoAllocation, ThousandFramesWithMapWeaponsAndExplosionsAllocateNothing) {
    static GameState game;
    scripted_flight::Start(game);
    RunFrame(game);  // start-up is over after the first frame

    int mapFrames = 0, explodingFrames = 0;
    const uint64_t before = allocations.load();
    for (int frame = 1; frame <= 1000; ++frame) {
        scripted_flight::SetInputs(frame);
        RunFrame(game);
        mapFrames += game.showMap;
        for (const EnemyCraft& enemy : game.enemies) {
            explodingFrames += enemy.state > 0 && enemy.state < kDestroyed;
        }
    }
    const uint64_t during = allocations.load() - before;

    EXPECT_EQ(during, 0u);
    EXPECT_GT(mapFrames, 0) << "the script shows the map";
    EXPECT_GT(explodingFrames, 0) << "the script explodes enemies";
    EXPECT_GT(game.missileShots, 0);
    EXPECT_GT(game.gunShots, 0);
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
    const uint64_t before = allocations.load();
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
    EXPECT_EQ(allocations.load() - before, 0u);
    EXPECT_GE(buffers.load(), 50u);
}

// The counter itself must see allocations, or the test above proves nothing.
TEST(NoAllocation, CounterSeesAllocations) {
    static int* volatile array;
    static void* volatile raw;
    const uint64_t before = allocations.load();
    array = new int[16];
    raw = std::malloc(32);
    std::free(raw);
    delete[] array;
    EXPECT_GE(allocations.load() - before, 1u);
}

}  // namespace
