// Counts every heap allocation while the game runs its frames: there must be none.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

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
