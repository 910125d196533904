// State files: a flight saved at a frame reads back, goes on as the flight went on,
// and every kind of bad file is refused with one line, leaving the flight in
// progress as it was.
#include "timeline/state_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "demo/checkpoints.h"
#include "frame/frame.h"
#include "platform/headless/headless.h"
#include "platform/input_tape.h"
#include "platform/page_hash.h"
#include "platform/session.h"
#include "tests/support/scripted_flight.h"
#include "timeline/saved_states.h"

namespace {

constexpr GameVersion kThisVersion = {1, 1};
constexpr uint32_t kSavedAt = 250;
constexpr uint32_t kFlownOn = 150;  // frames after the save that are compared

// The scripted flight's inputs, god mode turned on with Enter in frame 2 so that
// nothing ends the flight: a flight that inputs alone decide.
void SetInputs(uint32_t frame) {
    scripted_flight::SetInputs(static_cast<int>(frame));
    headless::SetKey(kVkReturn, frame == 2);
}

// The flight on a timeline, live: what the game read goes onto it.
void FlyOn(Timeline& timeline, GameState& game, uint32_t from, uint32_t to,
           std::vector<DemoCheckpoint>* after = nullptr) {
    SetTapeMode(TapeMode::Record);
    for (uint32_t frame = from + 1; frame <= to; ++frame) {
        SetInputs(frame);
        RunFrame(game);
        ASSERT_EQ(game.gameOver, 0) << frame;
        NoteLiveFrame(timeline, game, frame, ToDemoFrame(TakeRecordedFrame()));
        if (after != nullptr) after->push_back(TakeCheckpoint(frame, game));
    }
    SetTapeMode(TapeMode::Off);
}

void StartFlight(Timeline& timeline, GameState& game) {
    scripted_flight::PrepareBackend();
    ConfigureSession(SessionSettings{});
    InitGame(game);
    ASSERT_TRUE(OpenTimeline(timeline, TimelineLimits{}));
    StartTimeline(timeline, SeedInUse(), game);
}

bool Same(const DemoCheckpoint& a, const DemoCheckpoint& b) {
    return a.pictureHash == b.pictureHash && a.numbersHash == b.numbersHash;
}

// A flight saved at kSavedAt, and how it went on after.
class SavedFlight : public ::testing::Test {
protected:
    void SetUp() override {
        StartFlight(timeline, game);
        FlyOn(timeline, game, 0, kSavedAt);
        StateError error = {};
        ASSERT_TRUE(
            MakeSavedState(timeline, game, kSavedAt, kThisVersion, kAssistGodMode, saved, error))
            << error.message;
        ASSERT_TRUE(EncodeState(saved, bytes, error)) << error.message;
        FlyOn(timeline, game, kSavedAt, kSavedAt + kFlownOn, &wentOn);
    }

    // Encodes a state changed by hand, with a checksum that adds up.
    std::vector<uint8_t> Encoded(const SavedState& state) {
        std::vector<uint8_t> changed;
        StateError error = {};
        EXPECT_TRUE(EncodeState(state, changed, error)) << error.message;
        return changed;
    }

    static Timeline timeline;
    static GameState game;
    static SavedState saved, read;
    std::vector<uint8_t> bytes;
    std::vector<DemoCheckpoint> wentOn;  // frames kSavedAt + 1 on, flown straight
};
Timeline SavedFlight::timeline;
GameState SavedFlight::game;
SavedState SavedFlight::saved;
SavedState SavedFlight::read;

TEST_F(SavedFlight, ReadsBackAndEncodesByteForByte) {
    StateError error = {};
    ASSERT_TRUE(ReadState(bytes.data(), bytes.size(), kThisVersion, read, error)) << error.message;
    EXPECT_TRUE(read.keyframeRead);
    EXPECT_EQ(read.keyframeFrame, kSavedAt - 1);
    EXPECT_EQ(read.assists, kAssistGodMode);
    EXPECT_EQ(read.demo.frames.size(), kSavedAt);
    EXPECT_EQ(read.demo.checkpoints.size(), kSavedAt / 20 + 1);
    EXPECT_EQ(read.demo.checkpoints.back().frame, kSavedAt);
    EXPECT_EQ(std::memcmp(&read.keyframe.platform, &saved.keyframe.platform, sizeof(PlatformState)),
              0);
    std::vector<uint8_t> again;
    ASSERT_TRUE(EncodeState(read, again, error)) << error.message;
    EXPECT_EQ(again, bytes);
}

// Loaded in the middle of another flight, and flown on with the same inputs: the
// frames of the flight that was saved.
TEST_F(SavedFlight, GoesOnAsTheSavedFlightWentOn) {
    for (bool sameVersion : {true, false}) {
        SCOPED_TRACE(sameVersion ? "this version's keyframe" : "another version: replayed");
        StateError error = {};
        SavedState state = saved;
        if (!sameVersion) {
            state.gameVersionMinor = 0;
            state.demo.header.gameVersionMinor = 0;
        }
        const std::vector<uint8_t> file = Encoded(state);
        StartFlight(timeline, game);
        headless::SetSeed(99);
        UseClockSeed();
        InitGame(game);  // another world, some frames into it
        StartTimeline(timeline, SeedInUse(), game);
        FlyOn(timeline, game, 0, 77);
        ASSERT_TRUE(ReadState(file.data(), file.size(), kThisVersion, read, error))
            << error.message;
        EXPECT_EQ(read.keyframeRead, sameVersion);
        ASSERT_TRUE(EnterSavedState(read, kThisVersion, timeline, game, error)) << error.message;
        EXPECT_EQ(SeedInUse(), scripted_flight::kSeed);
        EXPECT_EQ(timeline.frames, kSavedAt);
        std::vector<DemoCheckpoint> after;
        FlyOn(timeline, game, kSavedAt, kSavedAt + kFlownOn, &after);
        ASSERT_EQ(after.size(), wentOn.size());
        for (size_t i = 0; i < after.size(); ++i)
            ASSERT_TRUE(Same(after[i], wentOn[i])) << "frame " << kSavedAt + 1 + i;
        // Back in time past the loaded frame, as far as its keyframe.
        ASSERT_TRUE(SeekTimeline(timeline, game, kSavedAt + kFlownOn, kSavedAt - 1));
    }
}

struct BadState {
    const char* what;
    std::vector<uint8_t> bytes;
    StateErrorKind kind;
    const char* mentions;
    bool readable;  // the reader takes it; running it shows the fault
};

TEST_F(SavedFlight, BadFilesAreRefusedWithOneLineAndTheFlightGoesOn) {
    const auto with = [&](auto change) {
        SavedState state = saved;
        change(state);
        return Encoded(state);
    };
    const auto bytesWith = [&](auto change) {
        std::vector<uint8_t> changed = bytes;
        change(changed);
        return changed;
    };
    const std::vector<BadState> cases = {
        {"empty", {}, StateErrorKind::kNotAState, "empty", false},
        {"a demo, not a state",
         {'R', 'F', 'D', 'M', 2, 0},
         StateErrorKind::kNotAState,
         "bad magic",
         false},
        {"cut inside the header", bytesWith([](auto& b) { b.resize(20); }),
         StateErrorKind::kCutShort, "20 of 27 bytes", false},
        {"newer format", bytesWith([](auto& b) { b[4] = 2; }), StateErrorKind::kNewerVersion,
         "state format version 2 is newer than this game reads (1)", false},
        {"cut short", bytesWith([](auto& b) { b.resize(b.size() - 100); }),
         StateErrorKind::kCutShort, "cut short", false},
        {"trailing bytes", bytesWith([](auto& b) { b.push_back(0); }),
         StateErrorKind::kTrailingBytes, "1 bytes of trailing garbage", false},
        {"a byte damaged", bytesWith([](auto& b) { b[600] ^= 0x10; }), StateErrorKind::kChecksum,
         "checksum", false},
        {"a value the game never makes", with([](SavedState& s) { s.keyframe.game.godMode = 2; }),
         StateErrorKind::kBadKeyframe, "a flag other than 0 or 1", false},
        {"a real that is not a number", with([](SavedState& s) {
             s.keyframe.game.posX = std::numeric_limits<double>::quiet_NaN();
         }),
         StateErrorKind::kBadKeyframe, "not a number", false},
        {"a finished demo", with([](SavedState& s) {
             s.demo.cutShort = false;
             s.demo.header.assists = 0;
         }),
         StateErrorKind::kBadDemo, "finished", false},
        {"a keyframe of another frame", with([](SavedState& s) { s.keyframeFrame = 10; }),
         StateErrorKind::kBadKeyframe, "frame 10", false},
        {"a keyframe that does not match", with([](SavedState& s) { s.keyframe.game.posX += 1; }),
         StateErrorKind::kKeyframeDiffers, "checkpoint at frame 250", true},
        {"another version that flies differently", with([](SavedState& s) {
             s.gameVersionMinor = 0;
             s.demo.header.gameVersionMinor = 0;
             s.demo.checkpoints[3].numbersHash ^= 1;
         }),
         StateErrorKind::kPlaysDifferently, "out of step at frame 80", true},
    };
    for (const BadState& c : cases) {
        SCOPED_TRACE(c.what);
        // A flight in progress, in another world, at frame 60.
        StartFlight(timeline, game);
        std::vector<DemoCheckpoint> before;
        FlyOn(timeline, game, 0, 60, &before);
        StateError error = {};
        bool refused = !ReadState(c.bytes.data(), c.bytes.size(), kThisVersion, read, error);
        EXPECT_EQ(refused, !c.readable) << error.message;
        if (!refused) refused = !EnterSavedState(read, kThisVersion, timeline, game, error);
        ASSERT_TRUE(refused);
        EXPECT_EQ(error.kind, c.kind) << error.message;
        EXPECT_NE(std::string(error.message).find(c.mentions), std::string::npos) << error.message;
        EXPECT_EQ(std::string(error.message).find('\n'), std::string::npos);
        // The flight in progress: its picture, its numbers, its frames after.
        EXPECT_TRUE(Same(TakeCheckpoint(60, game), before.back()));
        EXPECT_EQ(SeedInUse(), scripted_flight::kSeed);
        EXPECT_EQ(timeline.frames, 60u);
        FlyOn(timeline, game, 60, 100);
        EXPECT_FALSE(timeline.outOfStep);
    }
}

}  // namespace
