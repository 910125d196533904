/*
 * Exercises the demo writer against its own reader. A recording is opened with OpenDemoWriter, fed
 * frames and grid checkpoints with AppendDemoFrame and AppendDemoCheckpoint, and then closed with
 * FinishDemoWriter or left with AbandonDemoWriter. The bytes are read back with ReadDemoFile, or
 * with ReadDemo for partial buffers. Until it is finished, a recording lives in a ".part" file
 * beside the target path. The tests cover round trips, version sizes, cutting back to a
 * checkpoint, flush timing, reads cut at every length, overwrite refusal, and refused records.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "demo/demo_format.h"
#include "tests/demo/demo_fixture.h"

namespace {

using demo_test::CheckpointAt;
using demo_test::FileBytes;
using demo_test::FileSize;
using demo_test::FinishedDemo;

// Clock spacing between appended frames. At this spacing, 20 frames span the one second after
// which the writer flushes (see the flush test).
constexpr uint64_t kFrameMs = 50;

// Frames and their grid checkpoints as the recorder appends them, one frame per 50 ms.
void AppendFrames(DemoWriter& writer, const std::vector<DemoFrame>& frames, uint64_t startMs) {
    // Frame numbers are 1-based, so i = 19 is frame 20. That frame gets the first grid checkpoint,
    // stamped with the same clock value as the frame itself.
    for (size_t i = 0; i < frames.size(); ++i) {
        const uint64_t nowMs = startMs + i * kFrameMs;
        ASSERT_TRUE(AppendDemoFrame(writer, frames[i], nowMs)) << writer.error.message;
        const auto frame = static_cast<uint32_t>(i + 1);
        if (frame % kDemoCheckpointInterval == 0) {
            ASSERT_TRUE(AppendDemoCheckpoint(writer, CheckpointAt(frame), nowMs))
                << writer.error.message;
        }
    }
}

// Records a whole demo with the clock starting at 0. The final checkpoint is taken at the frame
// count even when that is off the grid (47 frames ends after the grid checkpoint at 40). Spin
// passes and assists come from the demo's own header, and force decides whether an existing file
// may be replaced.
void Record(const std::string& path, const Demo& demo, bool force) {
    DemoWriter writer{};
    ASSERT_TRUE(OpenDemoWriter(writer, path, demo.header, force, 0)) << writer.error.message;
    AppendFrames(writer, demo.frames, 0);
    const auto frames = static_cast<uint32_t>(demo.frames.size());
    ASSERT_TRUE(
        FinishDemoWriter(writer, CheckpointAt(frames), demo.header.spinPasses, demo.header.assists))
        << writer.error.message;
}

// Compares the four parts a round trip must keep; a finished read should match the written demo on
// all of them.
void ExpectSameDemo(const Demo& read, const Demo& written) {
    EXPECT_EQ(read.header, written.header);
    EXPECT_EQ(read.frames, written.frames);
    EXPECT_EQ(read.checkpoints, written.checkpoints);
    EXPECT_EQ(read.cutShort, written.cutShort);
}

class DemoWriterTest : public demo_test::TempFolder {};

TEST_F(DemoWriterTest, RoundTripThroughAFile) {
    struct Case {
        uint32_t frames;
        uint32_t spinPasses;
    };
    // Final checkpoints off and on the 20-frame grid; a spin count, "none", and the edges.
    const Case cases[] = {{47, 123456}, {60, kNoSpinPasses}, {1, 0}, {200, kNoSpinPasses - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        const std::string path = PathOf("flight" + std::to_string(c.frames) + ".demo");
        const Demo written = FinishedDemo(demo_test::VariedFrames(c.frames), c.spinPasses);
        Record(path, written, false);
        // A finished recording leaves no .part behind; its bytes now sit at the target path.
        EXPECT_FALSE(std::filesystem::exists(path + ".part"));

        Demo read;
        DemoError error;
        ASSERT_TRUE(ReadDemoFile(path, read, error)) << error.message;
        ExpectSameDemo(read, written);
    }
}

// The corpus's first demos stay in version 1, byte for byte: the writer writes the
// version it is asked for, and version 1 has no assists.
TEST_F(DemoWriterTest, WritesVersionOneWhenAskedWithoutAssists) {
    // The same demo is written as version 1 and as version 2. The two files must differ only by
    // the one byte the test expects version 2 to add for assists.
    Demo written = FinishedDemo(demo_test::VariedFrames(47), 5);
    written.header.formatVersion = 1;
    Record(PathOf("one.demo"), written, false);
    Demo read;
    DemoError error;
    ASSERT_TRUE(ReadDemoFile(PathOf("one.demo"), read, error)) << error.message;
    EXPECT_EQ(read.header.formatVersion, 1u);
    // Version 1 stores no assists, so the reader reports them as unknown rather than as the value
    // that was written.
    EXPECT_EQ(read.header.assists, kAssistsUnknown);
    EXPECT_EQ(read.frames, written.frames);
    written.header.formatVersion = 2;
    Record(PathOf("two.demo"), written, false);
    EXPECT_EQ(FileSize(PathOf("two.demo")), FileSize(PathOf("one.demo")) + 1);
}

// A flight that went back in time: the recording cut back to a checkpoint and
// going on another way is the very file a straight recording of that flight makes.
TEST_F(DemoWriterTest, CutBackToACheckpointIsTheStraightFlightByteForByte) {
    // flown is frames 1 to 40 of the first flight followed by 35 frames of another, 75 frames in
    // all.
    const std::vector<DemoFrame> first = demo_test::VariedFrames(90);
    std::vector<DemoFrame> flown(first.begin(), first.begin() + 40);
    const std::vector<DemoFrame> other = demo_test::TypicalFlight(35);
    flown.insert(flown.end(), other.begin(), other.end());

    DemoWriter writer{};
    Demo header = FinishedDemo({}, kNoSpinPasses);
    ASSERT_TRUE(OpenDemoWriter(writer, PathOf("cut.demo"), header.header, false, 0));
    DemoCutPoint at40 = {};
    // Records 90 frames of the first flight, with checkpoints at 20, 40, 60 and 80. The cut point
    // is taken right after the checkpoint at 40 is appended, so it includes that checkpoint.
    for (uint32_t frame = 1; frame <= first.size(); ++frame) {
        ASSERT_TRUE(AppendDemoFrame(writer, first[frame - 1], frame * kFrameMs));
        if (frame % kDemoCheckpointInterval != 0) continue;
        ASSERT_TRUE(AppendDemoCheckpoint(writer, CheckpointAt(frame), frame * kFrameMs));
        if (frame == 40) at40 = DemoWriterCutPoint(writer);
    }
    // Cutting back drops frames 41 to 90 and the checkpoints at 60 and 80. The next append then
    // becomes frame 41 again.
    ASSERT_TRUE(CutDemoWriterBack(writer, at40)) << writer.error.message;
    for (uint32_t frame = 41; frame <= flown.size(); ++frame) {
        // The clock passed here goes back to 0. The byte comparison below therefore also shows
        // that append times do not reach the file's contents.
        ASSERT_TRUE(AppendDemoFrame(writer, flown[frame - 1], 0));
        if (frame % kDemoCheckpointInterval == 0) {
            ASSERT_TRUE(AppendDemoCheckpoint(writer, CheckpointAt(frame), 0));
        }
    }
    const auto frames = static_cast<uint32_t>(flown.size());
    ASSERT_TRUE(FinishDemoWriter(writer, CheckpointAt(frames), kNoSpinPasses, kAssistRewound));

    Demo straight = FinishedDemo(flown, kNoSpinPasses);
    Record(PathOf("straight.demo"), straight, false);
    EXPECT_EQ(FileBytes(PathOf("cut.demo")), FileBytes(PathOf("straight.demo")));
    // Once FinishDemoWriter has closed the recording, an earlier cut point can no longer be used.
    EXPECT_FALSE(CutDemoWriterBack(writer, at40)) << "a finished recording is closed";
}

TEST_F(DemoWriterTest, TypicalFlightOfTwoThousandFramesStaysSmall) {
    const std::string path = PathOf("typical.demo");
    // 2000 frames, that is 100 seconds at the 50 ms spacing, must stay under 16 KiB.
    const Demo written = FinishedDemo(demo_test::TypicalFlight(2000), kNoSpinPasses);
    Record(path, written, false);
    const uint64_t bytes = FileSize(path);
    // Records the byte count in the test report so the size can be followed over time, whether or
    // not the limit holds.
    RecordProperty("typical_flight_bytes", std::to_string(bytes));
    EXPECT_LT(bytes, 16u * 1024);

    Demo read;
    DemoError error;
    ASSERT_TRUE(ReadDemoFile(path, read, error)) << error.message;
    ExpectSameDemo(read, written);
}

TEST_F(DemoWriterTest, FlushesOnceASecondHasPassedAndNotBefore) {
    const std::string part = PathOf("flush.demo.part");
    DemoWriter writer{};
    // Opened at 5000 ms, so the first flush is due at 6000 ms, one second after opening.
    ASSERT_TRUE(OpenDemoWriter(writer, PathOf("flush.demo"), {}, false, 5000));
    const uint64_t headerOnly = FileSize(part);
    EXPECT_GT(headerOnly, 0u);  // the header is on disk from the start

    const DemoFrame frames[] = {{1, 2, 0, 0, 0}, {300, 200, 1, 4, 0}, {30, 20, 0, 0, 1}};
    // Ten frames at 5000 to 5900 ms, all within the first second. frames[nowMs / 100 % 3] cycles
    // through the three sample frames.
    for (uint64_t nowMs = 5000; nowMs < 6000; nowMs += 100)
        ASSERT_TRUE(AppendDemoFrame(writer, frames[nowMs / 100 % 3], nowMs));
    EXPECT_EQ(FileSize(part), headerOnly);

    // Exactly 1000 ms after opening: the buffered frames reach the file.
    ASSERT_TRUE(AppendDemoFrame(writer, frames[0], 6000));
    const uint64_t afterFirstFlush = FileSize(part);
    EXPECT_GT(afterFirstFlush, headerOnly);

    // 6999 ms is 999 ms after the last flush, so nothing is written yet; 7000 ms then flushes
    // again.
    ASSERT_TRUE(AppendDemoFrame(writer, frames[1], 6999));
    EXPECT_EQ(FileSize(part), afterFirstFlush);
    ASSERT_TRUE(AppendDemoFrame(writer, frames[2], 7000));
    EXPECT_GT(FileSize(part), afterFirstFlush);

    Demo read;
    DemoError error;
    // The still-open .part holds 10 + 3 = 13 frames and no ending, so it reads as cut short.
    ASSERT_TRUE(ReadDemo(FileBytes(part).data(), FileSize(part), read, error)) << error.message;
    EXPECT_EQ(read.frames.size(), 13u);
    EXPECT_TRUE(read.cutShort);
    AbandonDemoWriter(writer);
}

// A recording killed at any moment: the .part bytes up to any length read back as the
// whole frames before the cut, flagged as cut short.
TEST_F(DemoWriterTest, CutShortFileKeepsEveryWholeFrameBeforeTheCut) {
    const std::string part = PathOf("killed.demo.part");
    const std::vector<DemoFrame> frames = demo_test::VariedFrames(45);
    DemoWriter writer{};
    ASSERT_TRUE(
        OpenDemoWriter(writer, PathOf("killed.demo"), {1, 1, 0, 99, false, 0, 0, 0, 0}, false, 0));

    // A second between appends: each record reaches the file on its own.
    std::vector<uint64_t> sizeAfterFrame = {FileSize(part)};
    // Size after the checkpoint at frame 40. This differs from sizeAfterFrame[40], which is taken
    // before that checkpoint is appended.
    uint64_t sizeAfterCheckpoint40 = 0;
    uint64_t nowMs = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        // Each append is 1000 ms after the one before it, whether frame or checkpoint. That makes
        // every record flush at once, so each size step is exactly one record.
        ASSERT_TRUE(AppendDemoFrame(writer, frames[i], nowMs += 1000));
        sizeAfterFrame.push_back(FileSize(part));
        const auto frame = static_cast<uint32_t>(i + 1);
        if (frame % kDemoCheckpointInterval == 0) {
            ASSERT_TRUE(AppendDemoCheckpoint(writer, CheckpointAt(frame), nowMs += 1000));
        }
        if (frame == 40) sizeAfterCheckpoint40 = FileSize(part);
    }
    const std::vector<uint8_t> bytes = FileBytes(part);  // the writer is still open: "killed"
    // Frame 45 is off the grid, so the last thing on disk is that frame and no checkpoint follows
    // it.
    ASSERT_EQ(bytes.size(), sizeAfterFrame.back());

    // sizeAfterFrame[k] is the file size once k frames are on disk. upper_bound finds the first
    // size greater than length, and the index before it counts the frames that end within length.
    // For example, if length equals sizeAfterFrame[3], upper_bound lands on index 4 and the count
    // is 3.
    const auto wholeFramesIn = [&](size_t length) {
        const auto end = std::upper_bound(sizeAfterFrame.begin(), sizeAfterFrame.end(), length);
        return static_cast<size_t>(end - sizeAfterFrame.begin() - 1);
    };
    // Tries every cut from the bare header up to the whole file. Every cut must read without
    // error, as an unfinished, cut-short recording holding exactly the whole frames before the
    // cut.
    for (size_t length = sizeAfterFrame.front(); length <= bytes.size(); ++length) {
        SCOPED_TRACE(length);
        Demo read;
        DemoError error;
        ASSERT_TRUE(ReadDemo(bytes.data(), length, read, error)) << error.message;
        EXPECT_TRUE(read.cutShort);
        EXPECT_FALSE(read.header.finished);
        EXPECT_EQ(read.header.seed, 99u);
        const size_t whole = wholeFramesIn(length);
        ASSERT_EQ(read.frames.size(), whole);
        EXPECT_TRUE(std::equal(read.frames.begin(), read.frames.end(), frames.begin()));
        // The header's frame count follows the frames actually read, not anything stored ahead of
        // them.
        EXPECT_EQ(read.header.frameCount, whole);
    }
    // A checkpoint comes along once whole: cut just after the one at frame 40, and inside it.
    const std::vector<DemoCheckpoint> both = {CheckpointAt(20), CheckpointAt(40)};
    Demo read;
    DemoError error;
    ASSERT_TRUE(ReadDemo(bytes.data(), sizeAfterCheckpoint40, read, error));
    EXPECT_EQ(read.checkpoints, both);
    // One byte short of the end of checkpoint 40: that checkpoint is dropped whole, while all 40
    // frames before it stay.
    ASSERT_TRUE(ReadDemo(bytes.data(), sizeAfterCheckpoint40 - 1, read, error));
    EXPECT_EQ(read.checkpoints, std::vector<DemoCheckpoint>{both[0]});
    EXPECT_EQ(read.frames.size(), 40u);

    // Abandoning leaves the .part in place. It still reads as all 45 frames, flagged cut short.
    AbandonDemoWriter(writer);
    ASSERT_TRUE(ReadDemoFile(part, read, error)) << error.message;
    EXPECT_EQ(read.frames, frames);
    EXPECT_TRUE(read.cutShort);
}

TEST_F(DemoWriterTest, RefusesToOverwriteUnlessForced) {
    const std::string path = PathOf("taken.demo");
    const std::vector<uint8_t> precious = {'k', 'e', 'e', 'p'};
    demo_test::WriteFile(path, precious);
    DemoWriter writer{};
    // Without force, an existing file is neither replaced nor shadowed by a new .part, and its
    // bytes stay as they were.
    EXPECT_FALSE(OpenDemoWriter(writer, path, {}, false, 0));
    EXPECT_EQ(writer.error.kind, DemoErrorKind::kPathExists);
    demo_test::ExpectOneLine(writer.error);
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    EXPECT_EQ(FileBytes(path), precious);

    const Demo written = FinishedDemo(demo_test::VariedFrames(30), 5);
    // With force, the same path takes a full recording.
    Record(path, written, true);
    Demo read;
    DemoError error;
    ASSERT_TRUE(ReadDemoFile(path, read, error)) << error.message;
    ExpectSameDemo(read, written);
}

TEST_F(DemoWriterTest, KeepsAKilledRecordingsPartFileUnlessForced) {
    const std::string path = PathOf("again.demo");
    const std::vector<uint8_t> leftover = {'R', 'F', 'D', 'M'};
    // A leftover .part from an earlier recording blocks an unforced open just as a finished file
    // would.
    demo_test::WriteFile(path + ".part", leftover);
    DemoWriter writer{};
    EXPECT_FALSE(OpenDemoWriter(writer, path, {}, false, 0));
    EXPECT_EQ(writer.error.kind, DemoErrorKind::kPathExists);
    EXPECT_EQ(FileBytes(path + ".part"), leftover);

    ASSERT_TRUE(OpenDemoWriter(writer, path, {}, true, 0)) << writer.error.message;
    // Forced over the leftover and finished with no frames, the file holds only the final
    // checkpoint at frame 0.
    ASSERT_TRUE(FinishDemoWriter(writer, CheckpointAt(0), kNoSpinPasses, 0))
        << writer.error.message;
    Demo read;
    DemoError error;
    ASSERT_TRUE(ReadDemoFile(path, read, error)) << error.message;
    EXPECT_TRUE(read.frames.empty());
    EXPECT_EQ(read.checkpoints, std::vector<DemoCheckpoint>{CheckpointAt(0)});
}

TEST_F(DemoWriterTest, CannotCreateThePartFile) {
    DemoWriter writer{};
    // Fails both for a folder that does not exist and for a target that is itself a directory,
    // even with force.
    EXPECT_FALSE(OpenDemoWriter(writer, PathOf("no/such/folder/x.demo"), {}, false, 0));
    EXPECT_EQ(writer.error.kind, DemoErrorKind::kCannotCreate);
    demo_test::ExpectOneLine(writer.error);
    EXPECT_FALSE(OpenDemoWriter(writer, folder.string(), {}, true, 0));
    EXPECT_EQ(writer.error.kind, DemoErrorKind::kCannotCreate);
    // After a failed open, the writer accepts no frames.
    EXPECT_FALSE(AppendDemoFrame(writer, {}, 0));  // nothing open
}

// The writer holds the recorder to the rules the reader checks, and what it wrote
// before the refusal stays readable.
TEST_F(DemoWriterTest, RefusesRecordsTheReaderWouldReject) {
    struct Case {
        const char* what;
        bool (*misuse)(DemoWriter&);
        DemoErrorKind kind;
    };
    // Each case starts from 20 valid frames and no checkpoint, so the next record the grid
    // requires is the checkpoint at 20.
    const Case cases[] = {
        {"mouse outside the window",
         [](DemoWriter& w) {
             return AppendDemoFrame(w, {640, 0, 0, 0, 0}, 0);
         },
         DemoErrorKind::kBadFrame},
        {"unknown key bit",
         [](DemoWriter& w) {
             return AppendDemoFrame(w, {0, 0, 0, 0x4000, 0}, 0);
         },
         DemoErrorKind::kBadFrame},
        {"frame 21 before the checkpoint at 20",
         [](DemoWriter& w) { return AppendDemoFrame(w, {}, 0); }, DemoErrorKind::kBadCheckpoints},
        {"checkpoint for another frame",
         [](DemoWriter& w) { return AppendDemoCheckpoint(w, CheckpointAt(19), 0); },
         DemoErrorKind::kBadCheckpoints},
        {"final checkpoint unlike the one appended",
         [](DemoWriter& w) {
             AppendDemoCheckpoint(w, CheckpointAt(20), 0);
             return FinishDemoWriter(w, CheckpointAt(21), kNoSpinPasses, 0);
         },
         DemoErrorKind::kBadCheckpoints},
    };
    // Every case uses the same path and opens with force, because each abandoned case leaves its
    // .part behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = PathOf("rules.demo");
        DemoWriter writer{};
        ASSERT_TRUE(OpenDemoWriter(writer, path, {}, true, 0));
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(AppendDemoFrame(writer, {i, i, 0, 0, 0}, 0));
        EXPECT_FALSE(c.misuse(writer));
        EXPECT_EQ(writer.error.kind, c.kind);
        demo_test::ExpectOneLine(writer.error);
        // A refused record closes the writer to any further appends.
        EXPECT_FALSE(AppendDemoFrame(writer, {}, 0));  // nothing more after a refusal
        AbandonDemoWriter(writer);

        Demo read;
        DemoError error;
        // Whatever was refused, the 20 frames written before the refusal read back from the .part.
        ASSERT_TRUE(ReadDemoFile(path + ".part", read, error)) << error.message;
        EXPECT_EQ(read.frames.size(), 20u);
        EXPECT_TRUE(read.cutShort);
    }
}

}  // namespace
