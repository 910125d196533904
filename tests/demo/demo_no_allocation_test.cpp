// Counts every heap allocation while a recording appends frames and checkpoints and
// flushes them: the recorder does this inside the frame, so there must be none.
#include <gtest/gtest.h>

#include "demo/demo_format.h"
#include "tests/demo/demo_fixture.h"
#include "tests/support/allocation_counter.h"

namespace {

class DemoNoAllocation : public demo_test::TempFolder {};

TEST_F(DemoNoAllocation, RecordingTwoThousandFramesAllocatesNothing) {
    const std::vector<DemoFrame> frames = demo_test::TypicalFlight(2000);
    static DemoWriter writer;
    ASSERT_TRUE(OpenDemoWriter(writer, PathOf("flight.demo"), {}, false, 0));

    const uint64_t before = AllocationsSoFar();
    uint64_t nowMs = 0;
    bool appended = true;
    for (uint32_t frame = 1; frame <= frames.size(); ++frame) {
        nowMs += 50;
        appended &= AppendDemoFrame(writer, frames[frame - 1], nowMs);
        if (frame % kDemoCheckpointInterval == 0) {
            appended &= AppendDemoCheckpoint(writer, demo_test::CheckpointAt(frame), nowMs);
        }
    }
    const uint64_t during = AllocationsSoFar() - before;

    EXPECT_TRUE(appended) << writer.error.message;
    EXPECT_EQ(during, 0u);
    EXPECT_GT(demo_test::FileSize(PathOf("flight.demo.part")), 4000u) << "the flushes ran";
    ASSERT_TRUE(FinishDemoWriter(writer, demo_test::CheckpointAt(2000), kNoSpinPasses, 0));
}

}  // namespace
