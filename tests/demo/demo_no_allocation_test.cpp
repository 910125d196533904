// Counts every heap allocation while a recording appends frames and checkpoints and
// flushes them: the recorder does this inside the frame, so there must be none.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "demo/demo_format.h"
#include "tests/demo/demo_fixture.h"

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

class DemoNoAllocation : public demo_test::TempFolder {};

TEST_F(DemoNoAllocation, RecordingTwoThousandFramesAllocatesNothing) {
    const std::vector<DemoFrame> frames = demo_test::TypicalFlight(2000);
    static DemoWriter writer;
    ASSERT_TRUE(OpenDemoWriter(writer, PathOf("flight.demo"), {}, false, 0));

    const uint64_t before = allocations.load();
    uint64_t nowMs = 0;
    bool appended = true;
    for (uint32_t frame = 1; frame <= frames.size(); ++frame) {
        nowMs += 50;
        appended &= AppendDemoFrame(writer, frames[frame - 1], nowMs);
        if (frame % kDemoCheckpointInterval == 0) {
            appended &= AppendDemoCheckpoint(writer, demo_test::CheckpointAt(frame), nowMs);
        }
    }
    const uint64_t during = allocations.load() - before;

    EXPECT_TRUE(appended) << writer.error.message;
    EXPECT_EQ(during, 0u);
    EXPECT_GT(demo_test::FileSize(PathOf("flight.demo.part")), 4000u) << "the flushes ran";
    ASSERT_TRUE(FinishDemoWriter(writer, demo_test::CheckpointAt(2000), kNoSpinPasses));
}

}  // namespace
