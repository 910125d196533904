// Demos through the headless backend: the corpus plays through every checkpoint,
// a recording plays back frame for frame, a drift is caught at its checkpoint,
// a cut-short file plays what it holds, bad files stop with one line, and the
// timing line and the GIF show what was recorded.
#include "frontend/demos.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "demo/checkpoints.h"
#include "frame/frame.h"
#include "frontend/flight.h"
#include "game/game.h"
#include "loop/game_loop.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/session.h"
#include "tests/support/demo_corpus.h"

namespace {

namespace fs = std::filesystem;

// The leading :: calls the global reader with the corpus folder, not this function of the same
// name, which would call itself.
std::vector<CorpusEntry> ReadCorpusList() {
    return ::ReadCorpusList(ROTORFIRE_DEMO_CORPUS);
}

// Resets the headless backend, turns on hashing of presented pages and configures default session
// settings, so a run starts without the keys, stops or seed the previous one set.
void ResetHeadless() {
    headless::Reset();
    headless::HashPresentedPages();
    ConfigureSession(SessionSettings{});
}

// For each corpus demo, the file must agree with the corpus list on frame count and final hashes.
// A headless run with no picture callback must then pass every checkpoint and end on the same
// frame and picture.
TEST(DemoCorpus, EveryDemoPlaysThroughEveryCheckpointToItsRecordedEnd) {
    const std::vector<CorpusEntry> corpus = ReadCorpusList();
    ASSERT_GE(corpus.size(), 6u);
    for (const CorpusEntry& entry : corpus) {
        SCOPED_TRACE(entry.name);
        static Demo demo;
        DemoError error = {};
        const std::string path = std::string(ROTORFIRE_DEMO_CORPUS) + "/" + entry.name + ".demo";
        ASSERT_TRUE(ReadDemoFile(path, demo, error)) << error.message;
        EXPECT_FALSE(demo.cutShort);
        EXPECT_EQ(demo.header.frameCount, entry.frames);
        EXPECT_EQ(demo.checkpoints.back().pictureHash, entry.pictureHash);
        EXPECT_EQ(demo.checkpoints.back().numbersHash, entry.numbersHash);
        ResetHeadless();
        const DemoOutcome outcome = RunDemo(demo, false, nullptr, nullptr);
        // On a drift, the failure prints OutOfStepLine for the frame where it was caught.
        EXPECT_FALSE(outcome.outOfStep) << OutOfStepLine(demo, outcome.outOfStepFrame);
        EXPECT_EQ(outcome.framesPlayed, entry.frames);
        EXPECT_EQ(outcome.finalPictureHash, entry.pictureHash);
    }
}

// A scripted flight, recorded through the real recorder and the game loop.
class RecordedFlight : public ::testing::Test {
protected:
    // Input for each frame: the mouse sweeps up to 45 pixels either side of 160 and 20 either side
    // of 120, with a click every 17th frame. Space goes down on every 29th frame, H is held on
    // frames 30 and 31, and Return is pressed on frame 5. Escape is held from frame 130, which
    // ends the flight at the 130 frames the tests expect.
    static void Script(const GameState&, uint32_t frame) {
        headless::SetMouse(160 + static_cast<int32_t>(frame % 90) - 45,
                           120 + static_cast<int32_t>(frame % 40) - 20, frame % 17 == 0 ? 1 : 0);
        headless::SetKey(kVkSpace, frame % 29 == 0);
        headless::SetKey(kVkH, frame == 30 || frame == 31);
        headless::SetKey(kVkReturn, frame == 5);
        headless::SetKey(kVkEscape, frame >= 130);
    }

    void SetUp() override {
        // Named by the gtest random seed, and removed first so that ReadDemoFile cannot read an
        // earlier run's file.
        path = (fs::temp_directory_path() /
                ("rotorfire_demo_test_" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".demo"))
                   .string();
        fs::remove(path);
        ResetHeadless();
        headless::SetSeed(31337);
        // Records through the real writer to path while Script supplies the input; the file is
        // then read back into demo for each test.
        PilotedFlight<decltype(&Script)> recording{
            {.timeline = ProgramTimeline({}), .writer = &writer, .recordPath = path}, &Script};
        const GameRun run = RunGameLoop(game, recording);
        frames = run.frames;
        finished = recording.finished;
        // GameHash(0) after the recording, which playback must reproduce.
        recordedHash = headless::GameHash(0);
        DemoError error = {};
        ASSERT_TRUE(ReadDemoFile(path, demo, error)) << error.message;
    }

    void TearDown() override {
        fs::remove(path);
        // Also removes any .part file beside the demo.
        fs::remove(path + ".part");
    }

    std::string path;
    GameState game;
    DemoWriter writer = {};
    uint32_t frames = 0;
    bool finished = false;
    uint64_t recordedHash = 0;
    Demo demo;
};

TEST_F(RecordedFlight, PlaysBackFrameForFrame) {
    EXPECT_TRUE(finished);
    EXPECT_EQ(frames, 130u);
    EXPECT_EQ(demo.header.frameCount, 130u);
    EXPECT_EQ(demo.header.seed, 31337u);
    EXPECT_EQ(demo.checkpoints.size(), 7u);  // 20, 40, ..., 120 and the end
    ResetHeadless();
    // Matching hashes after these show that playback takes its seed and keys only from the demo.
    headless::SetSeed(1);          // the demo's seed, not the clock's
    headless::SetKey(kVkA, true);  // and the demo's keys, not the keyboard's
    const DemoOutcome played = RunDemo(demo, false, nullptr, nullptr);
    EXPECT_FALSE(played.outOfStep);
    EXPECT_EQ(played.framesPlayed, 130u);
    EXPECT_EQ(headless::GameHash(0), recordedHash) << "the same pictures, in the same order";
    EXPECT_EQ(played.finalPictureHash, demo.checkpoints.back().pictureHash);
}

TEST_F(RecordedFlight, ADriftIsCaughtAtTheNextCheckpoint) {
    // Index 33 is frame 34. The changed input sits between the checkpoints at 20 and 40, so 40 is
    // the first checkpoint that can see it.
    demo.frames[33].keys ^= 1u << 5;  // A (throttle up) in frame 34 only
    ResetHeadless();
    const DemoOutcome played = RunDemo(demo, false, nullptr, nullptr);
    EXPECT_TRUE(played.outOfStep);
    EXPECT_EQ(played.outOfStepFrame, 40u);
    EXPECT_EQ(OutOfStepLine(demo, 40),
              "demo out of step at frame 40 (recorded with rotorfire 1.1)");
}

TEST_F(RecordedFlight, EscapeStopsAShownDemo) {
    ResetHeadless();
    // With the demo shown, an Escape pressed at frame 50 stops it after 50 frames, and the stop is
    // not reported as a drift.
    headless::RequestStop();  // an Escape from before the demo does not count
    headless::PressKeyAtFrame(kVkEscape, 50);
    const DemoOutcome played = RunDemo(demo, true, nullptr, nullptr);
    EXPECT_TRUE(played.stopped);
    EXPECT_EQ(played.framesPlayed, 50u);
    EXPECT_FALSE(played.outOfStep);
}

TEST_F(RecordedFlight, AFileCutShortPlaysItsWholeFrames) {
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
    // A killed recording: unfinished, and cut inside a record.
    bytes[14] = 0;
    // Two thirds of the length ends inside a record. The reader keeps only the whole frames before
    // it, more than 40, so play passes two checkpoints and must stay in step.
    bytes.resize(bytes.size() * 2 / 3);
    static Demo cut;
    DemoError error = {};
    ASSERT_TRUE(ReadDemo(bytes.data(), bytes.size(), cut, error)) << error.message;
    ASSERT_TRUE(cut.cutShort);
    ASSERT_GT(cut.frames.size(), 40u);
    ResetHeadless();
    const DemoOutcome played = RunDemo(cut, false, nullptr, nullptr);
    EXPECT_FALSE(played.outOfStep);
    EXPECT_EQ(played.framesPlayed, cut.frames.size());
}

// TimeDemo prints one stdout line: it starts with the frame count, holds the frames/s figure and
// the end screen, and ends with the last checkpoint's picture hash.
TEST_F(RecordedFlight, TimedemoPrintsItsLineWithTheRecordedFinalHash) {
    Options options;
    options.timedemoPath = path;
    ResetHeadless();
    testing::internal::CaptureStdout();
    EXPECT_EQ(TimeDemo(options), 0);
    const std::string line = testing::internal::GetCapturedStdout();
    char hash[32];
    // Sixteen zero-padded lowercase hex digits, so 0xabc prints as 0000000000000abc.
    std::snprintf(hash, sizeof(hash), "%016" PRIx64, demo.checkpoints.back().pictureHash);
    EXPECT_EQ(line.rfind("timedemo: 130 frames in ", 0), 0u) << line;
    EXPECT_NE(line.find("frames/s; end screen "), std::string::npos) << line;
    EXPECT_NE(line.find(std::string("final picture ") + hash + "\n"), std::string::npos) << line;
}

// The pictures a GIF decodes to, each composed over the one before.
std::vector<std::vector<uint8_t>> DecodeGif(const std::string& path, int& width, int& height) {
    // Returns an empty list if giflib cannot open or read the file, leaving width and height as
    // they were given. Each image draws its non-transparent pixels at its offset onto one canvas
    // kept across images, so a frame holding only a changed rectangle still decodes to the whole
    // picture.
    std::vector<std::vector<uint8_t>> pictures;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr || DGifSlurp(gif) != GIF_OK) return pictures;
    width = gif->SWidth;
    height = gif->SHeight;
    // The canvas starts as palette index 0, which is what Blank tests for.
    std::vector<uint8_t> canvas(static_cast<size_t>(width) * height, 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        GraphicsControlBlock control = {};
        DGifSavedExtensionToGCB(gif, i, &control);
        const GifImageDesc& d = image.ImageDesc;
        for (int y = 0; y < d.Height; ++y) {
            for (int x = 0; x < d.Width; ++x) {
                const uint8_t pixel = image.RasterBits[y * d.Width + x];
                if (pixel == control.TransparentColor) continue;
                canvas[static_cast<size_t>(d.Top + y) * width + d.Left + x] = pixel;
            }
        }
        pictures.push_back(canvas);
    }
    DGifCloseFile(gif, &error);
    return pictures;
}

bool Blank(const std::vector<uint8_t>& picture) {
    return std::all_of(picture.begin(), picture.end(), [](uint8_t pixel) { return pixel == 0; });
}

struct PictureLog {
    std::vector<std::vector<uint8_t>> distinct;  // each picture unlike the one before
};

// Picture callback for RunDemo. It keeps a page only when it differs from the last one kept, so
// repeats while nothing changes do not count; the test expects the GIF to hold exactly these
// pictures.
void LogPicture(const uint8_t* page, bool, void* context) {
    auto* log = static_cast<PictureLog*>(context);
    if (!log->distinct.empty() &&
        std::memcmp(log->distinct.back().data(), page, kScreenWidth * kScreenHeight) == 0) {
        return;
    }
    log->distinct.emplace_back(page, page + kScreenWidth * kScreenHeight);
}

TEST_F(RecordedFlight, GifHoldsEveryPictureOfTheFlightAndTheEndScreen) {
    const std::string gifPath = path + ".gif";
    Options options;
    options.playPath = path;
    options.gifPath = gifPath;
    ResetHeadless();
    ASSERT_EQ(ExportDemoGif(options), 0);
    int width = 0, height = 0;
    const auto pictures = DecodeGif(gifPath, width, height);
    fs::remove(gifPath);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);

    // Static, and cleared here, so it starts empty whatever ran before.
    static PictureLog log;
    log.distinct.clear();
    ResetHeadless();
    RunDemo(demo, false, LogPicture, &log);
    // The first frame leaves a blank page on display; the GIF starts after it.
    ASSERT_TRUE(Blank(log.distinct.front()));
    log.distinct.erase(log.distinct.begin());
    // Compared after dropping the blank page: the GIF must hold one image per distinct picture,
    // and the first, a middle one and the last must be equal.
    ASSERT_EQ(pictures.size(), log.distinct.size());
    EXPECT_GT(pictures.size(), 100u) << "the flight and about 30 pictures of the melt";
    EXPECT_EQ(pictures.front(), log.distinct.front()) << "the first picture";
    EXPECT_EQ(pictures[60], log.distinct[60]);
    EXPECT_EQ(pictures.back(), log.distinct.back()) << "the melt's last picture";
}

struct BadFileCase {
    const char* name;
    std::string bytes;  // written to the file; "missing" writes nothing
    const char* says;
};

// Each of three bad files goes through play, timedemo and GIF export. Every mode must return 2,
// print exactly one stderr line starting with rotorfire and the path, and open no graphics.
TEST(DemoFiles, ABadFileGivesOneLineAndStatusTwo) {
    const BadFileCase cases[] = {
        {.name = "missing", .bytes = "missing", .says = ""},
        {.name = "empty", .bytes = "", .says = ""},
        {.name = "not a demo",
         .bytes = "GIF89a and then some more bytes than a header",
         .says = ""},
    };
    for (const BadFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (fs::temp_directory_path() / "rotorfire_bad.demo").string();
        fs::remove(path);
        // For missing, no file is written, so the path does not exist.
        if (c.bytes != "missing") std::ofstream(path, std::ios::binary) << c.bytes;
        for (int mode = 0; mode < 3; ++mode) {
            Options options;
            if (mode == 0) options.playPath = path;
            if (mode == 1) options.timedemoPath = path;
            // The comma sets both paths, which makes this mode an export.
            if (mode == 2) options.playPath = path, options.gifPath = path + ".gif";
            ResetHeadless();
            testing::internal::CaptureStderr();
            const int status = mode == 0   ? PlayDemo(options)
                               : mode == 1 ? TimeDemo(options)
                                           : ExportDemoGif(options);
            const std::string message = testing::internal::GetCapturedStderr();
            EXPECT_EQ(status, 2);
            EXPECT_EQ(message.rfind("rotorfire: " + path + ": ", 0), 0u) << message;
            EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
            EXPECT_FALSE(headless::GraphOpen()) << "nothing opens for a bad file";
            // Removes any GIF the export left, so the next mode starts with none.
            fs::remove(path + ".gif");
        }
        fs::remove(path);
    }
}

// The corpus's first demo as a GIF: it starts at the first picture shown, keeps
// an existing file without --force, and a demo that goes out of step leaves
// neither the GIF nor its .part behind.
TEST(DemoFiles, AGifStartsAtAPictureReplacesOnlyWithForceAndFailsWithoutTrace) {
    const CorpusEntry first = ReadCorpusList().front();
    const std::string demoPath = std::string(ROTORFIRE_DEMO_CORPUS) + "/" + first.name + ".demo";
    const std::string gifPath = (fs::temp_directory_path() / "rotorfire_corpus.gif").string();
    fs::remove(gifPath);
    Options options;
    options.playPath = demoPath;
    options.gifPath = gifPath;
    ResetHeadless();
    // A first export into a path cleared above must succeed and leave no .part file.
    ASSERT_EQ(ExportDemoGif(options), 0);
    int width = 0, height = 0;
    const auto pictures = DecodeGif(gifPath, width, height);
    ASSERT_FALSE(pictures.empty());
    EXPECT_FALSE(Blank(pictures.front())) << "frame 0 is a picture, not the blank page";
    EXPECT_FALSE(fs::exists(gifPath + ".part"));

    const auto size = fs::file_size(gifPath);
    ResetHeadless();
    testing::internal::CaptureStderr();
    // A second export without force refuses the existing file with status 2 and leaves its size as
    // it was.
    EXPECT_EQ(ExportDemoGif(options), 2);
    const std::string refused = testing::internal::GetCapturedStderr();
    EXPECT_EQ(refused, "rotorfire: " + gifPath + ": already exists (--force replaces it)\n");
    EXPECT_EQ(fs::file_size(gifPath), size) << "the file is kept";

    // The same demo with a key it never pressed: out of step at its first checkpoint.
    static Demo demo;
    DemoError error = {};
    ASSERT_TRUE(ReadDemoFile(demoPath, demo, error)) << error.message;
    // Bit 5 of frame index 3's keys is flipped and the demo is re-encoded to its own file. Export
    // must then return 3 and leave neither a GIF nor a .part file.
    demo.frames[3].keys ^= 1u << 5;
    const std::string driftPath = (fs::temp_directory_path() / "rotorfire_drift.demo").string();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(EncodeDemo(demo, bytes, error)) << error.message;
    std::ofstream(driftPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // Cleared first, so the already-exists refusal cannot answer before the drift is found.
    fs::remove(gifPath);
    options.playPath = driftPath;
    ResetHeadless();
    testing::internal::CaptureStderr();
    EXPECT_EQ(ExportDemoGif(options), 3);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("out of step"), std::string::npos);
    EXPECT_FALSE(fs::exists(gifPath));
    EXPECT_FALSE(fs::exists(gifPath + ".part"));

    options.playPath = demoPath;
    options.force = true;
    // A three-byte file that force must replace with a real GIF of over 1000 bytes.
    std::ofstream(gifPath) << "old";
    ResetHeadless();
    EXPECT_EQ(ExportDemoGif(options), 0);
    EXPECT_GT(fs::file_size(gifPath), 1000u) << "--force replaces it";
    fs::remove(gifPath);
    fs::remove(driftPath);
}

// Recording with a given seed and Escape at frame 25 returns 0 and names the path and the 25
// frames in one stderr line.
TEST(DemoFiles, AFinishedRecordingSaysWhereAndHowLong) {
    const std::string path = (fs::temp_directory_path() / "rotorfire_said.demo").string();
    fs::remove(path);
    Options options;
    options.recordPath = path;
    options.seedGiven = true;
    options.seed = 5;
    ResetHeadless();
    headless::PressKeyAtFrame(kVkEscape, 25);
    testing::internal::CaptureStderr();
    EXPECT_EQ(RecordDemo(options), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "rotorfire: demo saved: " + path + " (25 frames)\n");
    fs::remove(path);
}

TEST(DemoFiles, RecordingNeverReplacesAFileWithoutForce) {
    const std::string path = (fs::temp_directory_path() / "rotorfire_keep.demo").string();
    std::ofstream(path) << "precious";
    Options options;
    options.recordPath = path;
    ResetHeadless();
    testing::internal::CaptureStderr();
    // The path already holds a file and force is not set, so RecordDemo returns 2 and its message
    // mentions --force.
    EXPECT_EQ(RecordDemo(options), 2);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("--force"), std::string::npos) << message;
    std::ifstream kept(path);
    std::string content;
    // Reads one word, which is all the kept file holds.
    kept >> content;
    EXPECT_EQ(content, "precious");
    fs::remove(path);
}

}  // namespace
