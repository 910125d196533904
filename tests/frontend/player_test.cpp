// The demo player through the headless backend and real key presses: each of its
// keys shows the frame it says, stepping and speed show the frames in their order,
// T hands the flight to the player (keys held count as up) and records it, --at
// opens paused at its frame, and a frame beyond the demo is one line and status 2.
#include "frontend/player.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/demos.h"
#include "platform/headless/headless.h"
#include "platform/session.h"
#include "tests/timeline/timeline_fixture.h"

namespace {

namespace fs = std::filesystem;

class PlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        timeline_test::ReadCorpusDemo("tour", demo);
        straight = timeline_test::PlayStraight(demo);
        events = timeline_test::PlayedEvents(demo);
    }

    void SetUp() override {
        timeline_test::ResetHeadless();
        headless::LogPresentedPictures();
    }

    // Plays the tour with the player's keys; returns the pictures shown, in order.
    static std::vector<uint64_t> Play(uint32_t at = 0, FlightMode* flight = nullptr) {
        static FlightMode plain;
        Timeline* timeline = ProgramTimeline({});
        plain = FlightMode{.timeline = timeline};
        outcome = PlayWithControls(demo, *timeline, at, flight != nullptr ? *flight : plain);
        std::vector<uint64_t> shown;
        for (int i = 0; i < headless::PresentedPictureCount(); ++i)
            shown.push_back(headless::PresentedPicture(i));
        return shown;
    }

    // The pictures of these frames, played straight.
    static std::vector<uint64_t> Frames(std::initializer_list<uint32_t> frames) {
        std::vector<uint64_t> pictures;
        for (uint32_t frame : frames)
            pictures.push_back(straight[frame].pictureHash);
        return pictures;
    }

    static std::vector<uint64_t> From(const std::vector<uint64_t>& shown, size_t first,
                                      size_t count) {
        if (shown.size() < first + count) return {};
        return std::vector<uint64_t>(shown.begin() + static_cast<long>(first),
                                     shown.begin() + static_cast<long>(first + count));
    }

    uint32_t EventAfter(uint32_t frame) const {
        for (const FlightEvent& event : events) {
            if (event.frame > frame) return event.frame;
        }
        return frame;
    }
    uint32_t EventBefore(uint32_t frame) const {
        uint32_t found = frame;
        for (const FlightEvent& event : events) {
            if (event.frame < frame) found = event.frame;
        }
        return found;
    }

    static Demo demo;
    static std::vector<DemoCheckpoint> straight;  // frame f's at [f]
    static std::vector<FlightEvent> events;
    static PlayerOutcome outcome;
};
Demo PlayerTest::demo;
std::vector<DemoCheckpoint> PlayerTest::straight;
std::vector<FlightEvent> PlayerTest::events;
PlayerOutcome PlayerTest::outcome;

// A key in a frame: the frame it names is the next picture shown. Present 0 is
// InitGraph's blank page; frame f's picture, before any jump, is present f.
TEST_F(PlayerTest, EachKeyShowsTheFrameItSays) {
    struct Case {
        const char* what;
        Key key;
        uint32_t at;
        uint32_t shows;
    };
    const uint32_t last = static_cast<uint32_t>(demo.frames.size());
    ASSERT_FALSE(events.empty());
    const Case cases[] = {
        {"Right: 5 s ahead", Key::ArrowRight, 50, 150},
        {"Left: 5 s back", Key::ArrowLeft, 150, 50},
        {"Left near the start: the first frame", Key::ArrowLeft, 30, 1},
        {"Home: the first frame", Key::Home, 100, 1},
        {"5: half way", Key::Digit5, 10, last / 2},
        {"0 on the number pad: the first frame", Key::Numpad0, 10, 1},
        {"N: the next event", Key::N, 10, EventAfter(10)},
        {"B: the event before", Key::B, 300, EventBefore(300)},
        {"End: the last frame", Key::End, 30, last},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        headless::PressKeyAtFrame(c.key, c.at);
        headless::PressKeyAtFrame(Key::Escape, c.at + 5);
        headless::PressKeyAtNextWaits(Key::Escape);  // End pauses
        const std::vector<uint64_t> shown = Play();
        EXPECT_EQ(From(shown, c.at, 2), Frames({c.at, c.shows}));
        EXPECT_TRUE(outcome.stopped);
        EXPECT_FALSE(outcome.outOfStep);
    }
}

// Paused: comma and period step a frame; P plays on from the frame shown.
TEST_F(PlayerTest, PausedTheStepsShowOneFrameEach) {
    headless::PressKeyAtFrame(Key::P, 20);
    for (Key key : {Key::Comma, Key::Comma, Key::Period, Key::Space})
        headless::PressKeyAtNextWaits(key);
    headless::PressKeyAtFrame(Key::Escape, 24);
    const std::vector<uint64_t> shown = Play();
    // Frame 20, then 19, 18, 19, and play resumes from there.
    EXPECT_EQ(From(shown, 20, 7), Frames({20, 19, 18, 19, 20, 21, 22}));
}

// Up doubles the speed (every second frame shown), Down halves it (each frame shown
// twice as long).
TEST_F(PlayerTest, TheSpeedShowsFramesFasterOrSlower) {
    headless::PressKeyAtFrame(Key::ArrowUp, 10);
    headless::PressKeyAtFrame(Key::Escape, 14);
    EXPECT_EQ(From(Play(), 10, 4), Frames({10, 12, 14, 16}));

    SetUp();
    headless::PressKeyAtFrame(Key::Escape, 30);
    Play();
    const uint64_t plain = headless::ElapsedMs();
    SetUp();
    headless::PressKeyAtFrame(Key::ArrowDown, 10);
    headless::PressKeyAtFrame(Key::Escape, 30);
    EXPECT_EQ(From(Play(), 10, 3), Frames({10, 11, 12}));
    EXPECT_EQ(headless::ElapsedMs(), plain + 20 * 50) << "frames 11 to 30 at half speed";
}

TEST_F(PlayerTest, AtOpensPausedThere) {
    headless::PressKeyAtNextWaits(Key::Escape);
    const std::vector<uint64_t> shown = Play(777);
    EXPECT_EQ(From(shown, 1, 1), Frames({777}));
    EXPECT_EQ(outcome.frames, 777u);
    EXPECT_TRUE(outcome.stopped);
}

// T at frame 100: the player flies on; A, held since frame 90 as a player's key,
// counts as up; the recording holds the tour up to there and the flight after.
TEST_F(PlayerTest, TakingOverFliesOnAndRecordsTheFlightFromTheDemosStart) {
    const fs::path path =
        fs::temp_directory_path() / ("rotorfire_takeover_" + std::to_string(::getpid()) + ".demo");
    fs::remove(path);
    headless::PressKeyAtFrame(Key::A, 90);
    headless::PressKeyAtFrame(Key::T, 100);
    headless::PressKeyAtFrame(Key::Escape, 160);
    static DemoWriter writer;
    FlightMode flight{
        .timeline = ProgramTimeline({}), .writer = &writer, .recordPath = path.string()};
    Play(0, &flight);
    EXPECT_TRUE(outcome.tookOver);
    EXPECT_FALSE(outcome.stopped);
    EXPECT_TRUE(flight.finished);

    static Demo taken;
    DemoError error = {};
    ASSERT_TRUE(ReadDemoFile(path.string(), taken, error)) << error.message;
    fs::remove(path);
    EXPECT_EQ(taken.header.assists, kAssistTakenOver | kAssistGodMode);
    ASSERT_EQ(taken.frames.size(), 160u);
    for (uint32_t frame = 1; frame <= 100; ++frame)
        ASSERT_EQ(taken.frames[frame - 1], demo.frames[frame - 1]) << frame;
    for (uint32_t frame = 101; frame < 160; ++frame)
        EXPECT_EQ(taken.frames[frame - 1].keys & (1u << 5), 0u) << "A held at T, frame " << frame;
    EXPECT_EQ(taken.frames[159].keys & 1u, 1u) << "Escape, the player's own";
    timeline_test::ResetHeadless();
    const DemoOutcome played = RunDemo(taken, false, nullptr, nullptr);
    EXPECT_FALSE(played.outOfStep) << OutOfStepLine(taken, played.outOfStepFrame);
    EXPECT_EQ(played.framesPlayed, 160u);
}

// A demo that no longer plays as recorded: the player stops at the checkpoint that
// shows it, whether its scan or the playback met it first.
TEST_F(PlayerTest, ADriftStopsThePlayerAtItsCheckpoint) {
    static Demo drifted;
    drifted = demo;
    drifted.frames[33].keys ^= 1u << 5;  // A in frame 34 only
    Timeline* timeline = ProgramTimeline({});
    FlightMode flight{.timeline = timeline};
    const PlayerOutcome drift = PlayWithControls(drifted, *timeline, 0, flight);
    EXPECT_TRUE(drift.outOfStep);
    EXPECT_EQ(drift.outOfStepFrame, 40u);
    EXPECT_LE(drift.frames, 40u) << "no frame shown past it";
}

TEST_F(PlayerTest, TheBarSaysTheTimeTheFrameAndTheSpeed) {
    PlayerBarText text;
    DescribePlayerBar(843, 2000, 0, false, text);
    EXPECT_STREQ(text.time, "0:42/1:40");
    EXPECT_STREQ(text.frame, "F 843");
    EXPECT_STREQ(text.speed, "1X");
    DescribePlayerBar(1, 2000, -2, false, text);
    EXPECT_STREQ(text.speed, "1/4X");
    DescribePlayerBar(1, 2000, 4, false, text);
    EXPECT_STREQ(text.speed, "16X");
    DescribePlayerBar(1, 2000, 4, true, text);
    EXPECT_STREQ(text.speed, "PAUZA");
}

// --at beyond the demo: one line and status 2, for --play and --shot, before
// anything opens; --shot writes a PNG of the frame without showing it.
TEST_F(PlayerTest, AFrameBeyondTheDemoIsOneLineAndTheShotIsAPng) {
    const std::string demoPath = std::string(ROTORFIRE_DEMO_CORPUS) + "/crash.demo";
    const fs::path png =
        fs::temp_directory_path() / ("rotorfire_shot_" + std::to_string(::getpid()) + ".png");
    for (bool shot : {false, true}) {
        SetUp();
        Options options;
        options.playPath = demoPath;
        options.atFrame = 54;
        if (shot) options.shotPath = png.string();
        testing::internal::CaptureStderr();
        EXPECT_EQ(shot ? ShootDemoFrame(options) : PlayDemo(options), 2);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "rotorfire: " + demoPath + ": frame 54 is beyond the demo's 53 frames\n");
        EXPECT_FALSE(headless::GraphOpen());
    }
    Options options;
    options.playPath = demoPath;
    options.atFrame = 53;
    options.shotPath = png.string();
    EXPECT_EQ(ShootDemoFrame(options), 0);
    std::ifstream file(png, std::ios::binary);
    char signature[8] = {};
    file.read(signature, sizeof signature);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    EXPECT_TRUE(Settings().windowless) << "no window";
    fs::remove(png);
}

}  // namespace
