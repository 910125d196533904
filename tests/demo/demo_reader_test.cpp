/*
 * Tests the demo reader and encoder against files built byte by byte. Bytes appends little-endian
 * integers and the record forms the tests need, and Header and Header2 lay out the 27-byte version
 * 1 and 28-byte version 2 headers. A good file must read into the expected header, frames and
 * checkpoints, then encode back to the very same bytes. Each bad file must be refused with its
 * DemoErrorKind, a one-line message naming the problem and no frames. Unfinished recordings load
 * up to their last whole record, and EncodeDemo refuses the demos the reader would reject.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "demo/demo_format.h"
#include "tests/demo/demo_fixture.h"

namespace {

using demo_test::CheckpointAt;

// Demo bytes written by hand from docs/demo-format.md.
struct Bytes {
    // The file's bytes in order; every helper appends here and returns *this, so calls chain into
    // one file.
    std::vector<uint8_t> data;

    // Keeps only the low 8 bits of value; the wider helpers rely on this to split a number into
    // bytes.
    Bytes& U8(uint32_t value) {
        data.push_back(static_cast<uint8_t>(value));
        return *this;
    }
    // Low byte first: U16(0x2000) appends 0x00 and then 0x20.
    Bytes& U16(uint32_t value) { return U8(value).U8(value >> 8); }
    Bytes& U32(uint32_t value) { return U16(value).U16(value >> 16); }
    // Low 32 bits first, then the high 32 bits, so the whole value is little-endian.
    Bytes& U64(uint64_t value) {
        return U32(static_cast<uint32_t>(value)).U32(static_cast<uint32_t>(value >> 32));
    }
    // A checkpoint record is tag 0x80, the frame as a u32 and the two hashes CheckpointAt gives
    // for that frame, 21 bytes in all.
    Bytes& Checkpoint(uint32_t frame) {
        const DemoCheckpoint checkpoint = CheckpointAt(frame);
        return U8(0x80).U32(frame).U64(checkpoint.pictureHash).U64(checkpoint.numbersHash);
    }
    // Frames repeating the previous inputs, in runs of at most 20 so no checkpoint is skipped.
    Bytes& Repeats(uint32_t count) {
        // Runs of 2 to 20 frames take one byte each, tag 0x40 + length - 2; a count of 45 gives
        // 0x52, 0x52 and 0x43. A single frame left over is written as 0x00, a frame record that
        // changes no field.
        for (; count >= 2; count -= std::min(count, 20u))
            U8(0x40 + std::min(count, 20u) - 2);
        return count == 1 ? U8(0x00) : *this;
    }
    // Repeated frames with a checkpoint after every 20th, from frame 1.
    Bytes& Flight(uint32_t frames) {
        // Writes stretches of at most 20 repeats with a checkpoint after each full multiple of 20.
        // Flight(25) gives 20 repeats, checkpoint 20 and then 5 repeats with no checkpoint at 25,
        // which tests add themselves where they need a final one.
        for (uint32_t done = 0; done < frames;) {
            const uint32_t stretch = std::min(frames - done, 20u);
            Repeats(stretch);
            done += stretch;
            if (done % 20 == 0) Checkpoint(done);
        }
        return *this;
    }
};

// Values of the header's state byte: 0 while recording, 1 once finished; the bad-file cases show
// that 2 is refused.
constexpr uint8_t kRecording = 0;
constexpr uint8_t kFinished = 1;

// Magic, the version as a u16, two more u16 fields, a u32, the state byte and three u32 counts, 27
// bytes in all. The defaults give a version 1 recording with no frames, no checkpoints and
// kNoSpinPasses.
Bytes Header(uint8_t state, uint32_t frames = 0, uint32_t checkpoints = 0,
             uint32_t spinPasses = kNoSpinPasses, uint32_t version = 1) {
    Bytes bytes;
    bytes.U8('R').U8('F').U8('D').U8('M').U16(version).U16(1).U16(0).U32(7);
    return bytes.U8(state).U32(frames).U32(checkpoints).U32(spinPasses);
}

// A version 2 header: version 1's and the assists.
Bytes Header2(uint8_t state, uint8_t assists, uint32_t frames = 0, uint32_t checkpoints = 0) {
    // Version 2 appends the assists byte after the 27 bytes, for 28.
    return Header(state, frames, checkpoints, kNoSpinPasses, 2).U8(assists);
}

// Uses each frame record form once, with runs and checkpoints between them, and requires the
// reader and encoder to agree on every byte.
TEST(DemoReader, DocumentedLayoutReadsBackAndEncodesByteForByte) {
    // Finished, with 23 frames, 2 checkpoints and 1000 spin passes, which the records below must
    // match exactly.
    Bytes file = Header(kFinished, 23, 2, 1000);
    file.U8(0x00);                           // frame 1: as before frame 1, all zero
    // Flag bits in a frame tag pick the fields that follow: 0x01 mouse x and 0x02 mouse y as u16,
    // 0x04 buttons and 0x10 typed keys as u8, 0x08 keys as u16.
    file.U8(0x03).U16(639).U16(399);         // frame 2: mouse x and y
    // Tag 0x20 is a mouse step of two signed bytes: 0xFF is -1 and 0xFB is -5, so (639, 399)
    // becomes (638, 394).
    file.U8(0x20).U8(0xFF).U8(0xFB);         // frame 3: mouse step -1, -5
    file.U8(0x1C).U8(7).U16(0x2000).U8(64);  // frame 4: buttons, keys (E), typed keys
    // 0x4E is 0x40 + 14, a run of 16 frames repeating frame 4.
    file.U8(0x4E);                           // frames 5 to 20: a run of 16
    file.Checkpoint(20);
    file.U8(0x10).U8(0);  // frame 21: typed keys back to 0
    file.U8(0x40);        // frames 22 and 23: a run of 2
    file.Checkpoint(23);

    Demo demo;
    DemoError error;
    ASSERT_TRUE(ReadDemo(file.data.data(), file.data.size(), demo, error)) << error.message;
    // A version 1 header has no assists byte, so the reader reports kAssistsUnknown; the finished
    // state comes back as true.
    const DemoHeader header = {1, 1, 0, 7, true, 23, 2, 1000, kAssistsUnknown};
    EXPECT_EQ(demo.header, header);
    EXPECT_FALSE(demo.cutShort);
    ASSERT_EQ(demo.frames.size(), 23u);
    EXPECT_EQ(demo.frames[0], (DemoFrame{0, 0, 0, 0, 0}));
    EXPECT_EQ(demo.frames[1], (DemoFrame{639, 399, 0, 0, 0}));
    EXPECT_EQ(demo.frames[2], (DemoFrame{638, 394, 0, 0, 0}));
    EXPECT_EQ(demo.frames[3], (DemoFrame{638, 394, 7, 0x2000, 64}));
    // Frame 20, the last of the run, is identical to frame 4.
    EXPECT_EQ(demo.frames[19], demo.frames[3]);
    EXPECT_EQ(demo.frames[22], (DemoFrame{638, 394, 7, 0x2000, 0}));
    EXPECT_EQ(demo.checkpoints, (std::vector<DemoCheckpoint>{CheckpointAt(20), CheckpointAt(23)}));

    std::vector<uint8_t> encoded;
    ASSERT_TRUE(EncodeDemo(demo, encoded, error)) << error.message;
    // The encoder picks the same record forms and run lengths, so its output equals the
    // hand-written file.
    EXPECT_EQ(encoded, file.data);
}

// Version 2 adds the assists to the header; frames and checkpoints are version 1's.
TEST(DemoReader, VersionTwoCarriesTheAssistsOnceFinished) {
    // Two assist flags together, which must survive the read and be written back unchanged.
    const uint8_t assists = kAssistGodMode | kAssistLoadedState;
    // Flight gives checkpoint 20 and the explicit one adds the final checkpoint at 25, matching
    // the header's count of 2.
    Bytes file = Header2(kFinished, assists, 25, 2).Flight(25).Checkpoint(25);
    Demo demo;
    DemoError error;
    ASSERT_TRUE(ReadDemo(file.data.data(), file.data.size(), demo, error)) << error.message;
    EXPECT_EQ(demo.header.formatVersion, 2u);
    EXPECT_EQ(demo.header.assists, assists);
    EXPECT_EQ(demo.frames.size(), 25u);
    std::vector<uint8_t> encoded;
    ASSERT_TRUE(EncodeDemo(demo, encoded, error)) << error.message;
    EXPECT_EQ(encoded, file.data);

    // Unfinished, whatever the byte says, the assists are not known yet.
    Bytes unfinished = Header2(kRecording, kAssistsUnknown).Flight(25);
    ASSERT_TRUE(ReadDemo(unfinished.data.data(), unfinished.data.size(), demo, error));
    EXPECT_EQ(demo.header.assists, kAssistsUnknown);
    EXPECT_TRUE(demo.cutShort);
}

// One malformed input together with the refusal it must produce.
struct BadFile {
    const char* what;
    std::vector<uint8_t> bytes;
    DemoErrorKind kind;
    const char* mentions;  // a part of the message that names the problem
};

std::vector<BadFile> BadFiles() {
    // A recording with repeats unchanged frames followed by one given record, so a fault in that
    // record is reported at frame repeats + 1: frame(2, ...) fails at frame 3.
    const auto frame = [](uint32_t repeats, Bytes record) {
        Bytes file = Header(kRecording).Repeats(repeats);
        file.data.insert(file.data.end(), record.data.begin(), record.data.end());
        return file.data;
    };
    // The limits these cases pin down: mouse x below 640, y below 400, buttons up to 7, typed keys
    // up to 64, and key bits 0xC000 unknown while bit 0x0001 is accepted. Versions 1 and 2 are
    // read, 0 and 3 are not. A checkpoint off the 20-frame grid is refused while frames follow it.
    // In a finished file, bytes after the final checkpoint are trailing garbage, not frames.
    std::vector<BadFile> cases = {
        {"zero bytes", {}, DemoErrorKind::kEmpty, "empty"},
        {"another kind of file",
         {'G', 'I', 'F', '8', '9', 'a', 0, 0},
         DemoErrorKind::kNotADemo,
         "bad magic"},
        {"shorter than the magic", {'R', 'F'}, DemoErrorKind::kNotADemo, "bad magic"},
        {"header cut off",
         {'R', 'F', 'D', 'M', 1, 0, 1},
         DemoErrorKind::kBadHeader,
         "7 of 27 bytes"},
        {"newer format version", Header(kFinished, 0, 1, 0, 3).Checkpoint(0).data,
         DemoErrorKind::kNewerVersion, "version 3 is newer than this game reads (2)"},
        {"version 2 header cut before its assists", Header(kRecording, 0, 0, 0, 2).data,
         DemoErrorKind::kBadHeader, "27 of 28 bytes"},
        {"unknown assists", Header2(kFinished, 0x30, 0, 1).Checkpoint(0).data,
         DemoErrorKind::kBadHeader, "unknown assists 0x30"},
        {"format version 0", Header(kFinished, 0, 1, 0, 0).Checkpoint(0).data,
         DemoErrorKind::kBadHeader, "version 0"},
        {"unknown recording state", Header(2).data, DemoErrorKind::kBadHeader, "state 2"},
        {"frame count beyond any demo", Header(kFinished, kMaxDemoFrames + 1, 1).data,
         DemoErrorKind::kTooLong, "4194305 frames"},
        {"finished header promises more frames", Header(kFinished, 40, 2).Flight(25).data,
         DemoErrorKind::kMissingFrames, "promises 40 frames but the file holds 25"},
        {"promised frames end mid-record", Header(kFinished, 3, 1).Repeats(2).U8(0x01).U8(5).data,
         DemoErrorKind::kMissingFrames, "holds 2"},
        {"mouse x beyond the window", frame(2, Bytes().U8(0x01).U16(640)), DemoErrorKind::kBadFrame,
         "frame 3: mouse x 640"},
        {"mouse y beyond the window", frame(0, Bytes().U8(0x02).U16(400)), DemoErrorKind::kBadFrame,
         "frame 1: mouse y 400"},
        {"mouse step left of the window", frame(4, Bytes().U8(0x20).U8(0xFF).U8(0)),
         DemoErrorKind::kBadFrame, "frame 5: mouse x -1"},
        {"mouse buttons above 7", frame(1, Bytes().U8(0x04).U8(8)), DemoErrorKind::kBadFrame,
         "frame 2: mouse buttons 8"},
        {"unknown key bits", frame(0, Bytes().U8(0x08).U16(0xC001)), DemoErrorKind::kBadFrame,
         "frame 1: unknown key bits 0xc000"},
        {"too many typed keys", frame(9, Bytes().U8(0x10).U8(65)), DemoErrorKind::kBadFrame,
         "frame 10: 65 typed keys"},
        {"unknown record tag", frame(3, Bytes().U8(0x81)), DemoErrorKind::kUnknownRecord,
         "tag 0x81 after frame 3"},
        {"mouse step together with a position", frame(3, Bytes().U8(0x21).U8(1).U8(1).U16(1)),
         DemoErrorKind::kUnknownRecord, "tag 0x21"},
        {"checkpoints not increasing", Header(kRecording).Flight(20).Checkpoint(20).data,
         DemoErrorKind::kBadCheckpoints, "not increasing"},
        {"checkpoint off the grid with frames after it",
         Header(kRecording).Repeats(10).Checkpoint(10).U8(0x00).data,
         DemoErrorKind::kBadCheckpoints, "frame 10 is off the 20-frame grid"},
        {"finished file with a checkpoint off the grid before the end",
         Header(kFinished, 30, 2).Repeats(10).Checkpoint(10).data, DemoErrorKind::kBadCheckpoints,
         "frame 10 is neither"},
        {"checkpoint beyond the frames", Header(kRecording).Flight(20).Checkpoint(40).data,
         DemoErrorKind::kBadCheckpoints, "frame 40 is beyond the 20 frames"},
        {"checkpoint for an earlier frame", Header(kRecording).Repeats(15).Checkpoint(10).data,
         DemoErrorKind::kBadCheckpoints, "frame 10 comes after frame 15"},
        {"regular checkpoint missing", Header(kRecording).Repeats(20).U8(0x00).data,
         DemoErrorKind::kBadCheckpoints, "checkpoint at frame 20"},
        {"final checkpoint missing", Header(kFinished, 25, 2).Flight(25).data,
         DemoErrorKind::kBadCheckpoints, "final checkpoint at frame 25"},
        {"header miscounts the checkpoints",
         Header(kFinished, 25, 3).Flight(25).Checkpoint(25).data, DemoErrorKind::kCountMismatch,
         "gives 3 checkpoints but the file holds 2"},
        {"records hold more frames than the header",
         Header(kFinished, 25, 2).Flight(30).Checkpoint(30).data, DemoErrorKind::kCountMismatch,
         "more than the 25 frames"},
        {"trailing garbage", Header(kFinished, 25, 2).Flight(25).Checkpoint(25).U8(0).U8(0).data,
         DemoErrorKind::kTrailingBytes, "2 bytes of trailing garbage"},
    };
    // Runs of 20 between checkpoints: just past the frame limit of a demo.
    cases.push_back({"more frames than any demo holds",
                     Header(kRecording).Flight(kMaxDemoFrames).U8(0x00).data,
                     DemoErrorKind::kTooLong, "more than 4194304 frames"});
    // The last case, kMaxDemoFrames frames in checkpointed runs plus one more 0x00 record, holds
    // several megabytes by itself.
    return cases;
}

// Besides the kind and the message, every refusal must leave demo.frames empty, so a rejected file
// never yields part of a demo.
TEST(DemoReader, BadFilesGiveTheirKindAndOneLine) {
    for (const BadFile& c : BadFiles()) {
        SCOPED_TRACE(c.what);
        Demo demo;
        DemoError error;
        EXPECT_FALSE(ReadDemo(c.bytes.data(), c.bytes.size(), demo, error));
        EXPECT_EQ(error.kind, c.kind) << error.message;
        EXPECT_NE(std::string(error.message).find(c.mentions), std::string::npos) << error.message;
        demo_test::ExpectOneLine(error);
        EXPECT_TRUE(demo.frames.empty());
    }
}

// TempFolder gives each test its own folder under the system temporary directory and removes it
// afterwards.
class DemoFileReader : public demo_test::TempFolder {};

// A missing path and the test's own folder, which is a directory, are both kCannotRead; only the
// message text tells them apart.
TEST_F(DemoFileReader, MissingOrUnreadableFilesGiveOneLine) {
    const std::string paths[] = {PathOf("missing.demo"), folder.string()};
    const char* reasons[] = {"no such file", "is a directory"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(paths[i]);
        Demo demo;
        DemoError error;
        EXPECT_FALSE(ReadDemoFile(paths[i], demo, error));
        EXPECT_EQ(error.kind, DemoErrorKind::kCannotRead);
        EXPECT_NE(std::string(error.message).find(reasons[i]), std::string::npos) << error.message;
        demo_test::ExpectOneLine(error);
    }
}

// An empty file on disk is kEmpty, the same kind as zero bytes in memory, and not kCannotRead.
TEST_F(DemoFileReader, EmptyFileIsNamedEmpty) {
    const std::string path = PathOf("empty.demo");
    demo_test::WriteFile(path, {});
    Demo demo;
    DemoError error;
    EXPECT_FALSE(ReadDemoFile(path, demo, error));
    EXPECT_EQ(error.kind, DemoErrorKind::kEmpty);
}

// A killed recording's file: whole records load, a record cut by the end is dropped.
TEST(DemoReader, UnfinishedFileLoadsUpToItsLastWholeRecord) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t frames;
        size_t checkpoints;
    };
    // Each case is a recording-state header followed by whole records and possibly one cut record.
    // "final checkpoint written" is accepted even though its checkpoint at 25 is off the 20-frame
    // grid, because no frame follows it.
    const Case cases[] = {
        {"header only", Header(kRecording).data, 0, 0},
        {"cut inside a frame", Header(kRecording).Repeats(5).U8(0x03).U16(4).U8(1).data, 5, 0},
        {"cut inside a checkpoint",
         [] {
             // Removing 8 bytes cuts into the 21-byte checkpoint after frame 20, so 20 frames load
             // and the cut checkpoint is dropped without a refusal for it.
             Bytes bytes = Header(kRecording).Flight(20);
             bytes.data.resize(bytes.data.size() - 8);
             return bytes.data;
         }(),
         20, 0},
        {"cut before a checkpoint was due", Header(kRecording).Flight(40).Repeats(3).data, 43, 2},
        // Killed after the final checkpoint, before the header said finished.
        {"final checkpoint written", Header(kRecording).Flight(20).Repeats(5).Checkpoint(25).data,
         25, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Demo demo;
        DemoError error;
        ASSERT_TRUE(ReadDemo(c.bytes.data(), c.bytes.size(), demo, error)) << error.message;
        EXPECT_TRUE(demo.cutShort);
        EXPECT_EQ(demo.frames.size(), c.frames);
        EXPECT_EQ(demo.checkpoints.size(), c.checkpoints);
        // The header says 0 frames in these files, so this shows the reader replaces frameCount
        // with the number of frames it actually loaded.
        EXPECT_EQ(demo.header.frameCount, c.frames);
        // spinPasses is kept as the header wrote it, even for a file that was cut short.
        EXPECT_EQ(demo.header.spinPasses, kNoSpinPasses);
    }
}

// EncodeDemo, the fuzzer's re-encoder, refuses what the reader would.
TEST(DemoEncoder, RefusesDemosTheReaderWouldReject) {
    // 30 frames give checkpoints at 20 and 30; a mouse y of -1 in frame 13 must be refused as
    // kBadFrame.
    Demo outOfRange = demo_test::FinishedDemo(demo_test::VariedFrames(30), 0);
    outOfRange.frames[12].mouseY = -1;
    // 45 frames give checkpoints at 20, 40 and 45, so the swap makes the first two decrease.
    Demo unordered = demo_test::FinishedDemo(demo_test::VariedFrames(45), 0);
    std::swap(unordered.checkpoints[0], unordered.checkpoints[1]);
    Demo noFinal = demo_test::FinishedDemo(demo_test::VariedFrames(45), 0);
    // Drops the final checkpoint at 45, leaving 40 as the last one.
    noFinal.checkpoints.pop_back();
    Demo beyond = demo_test::FinishedDemo(demo_test::VariedFrames(45), 0);
    // A final checkpoint at frame 46 lies past the 45 frames.
    beyond.checkpoints.back().frame = 46;
    const Demo* demos[] = {&outOfRange, &unordered, &noFinal, &beyond};
    const DemoErrorKind kinds[] = {DemoErrorKind::kBadFrame, DemoErrorKind::kBadCheckpoints,
                                   DemoErrorKind::kBadCheckpoints, DemoErrorKind::kBadCheckpoints};
    // Each broken demo must fail to encode with its kind and a one-line message.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        std::vector<uint8_t> bytes;
        DemoError error;
        EXPECT_FALSE(EncodeDemo(*demos[i], bytes, error));
        EXPECT_EQ(error.kind, kinds[i]) << error.message;
        demo_test::ExpectOneLine(error);
    }
}

}  // namespace
