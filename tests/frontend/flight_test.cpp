// Flying with time controls, through the headless backend, the game loop and real
// key presses: Backspace held flies back and the recording stays the straight
// flight as it stands; F5 and F9 save and go on from a state, in this process and
// in another; a bad quick slot leaves the flight as it was; the setting bounds how
// far back a flight goes.
#include "frontend/flight.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/demos.h"
#include "loop/game_loop.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/session.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kSeed = 4242;
constexpr uint32_t kLastFrame = 300;  // Escape ends every flight here

// The pilot: the stick, the gun and god mode, by frame; once the flight went back in
// time (a frame came again), it flies another way, so the flight as it stands shows.
// What the game reads of it, frame by frame, is kept as it stands.
struct Pilot {
    static uint32_t lastFrame;
    static int pass;
    static std::vector<DemoFrame> flown;  // frame f's inputs at [f]

    static void Reset() {
        lastFrame = 0;
        pass = 0;
        flown.assign(kLastFrame + 1, DemoFrame{});
    }

    static void Fly(const GameState&, uint32_t frame) {
        if (frame == 0) return;  // the end screen
        if (frame <= lastFrame) ++pass;
        lastFrame = frame;
        const auto x = static_cast<int32_t>(100 + (frame * 7 + pass * 53) % 120);
        const auto y = static_cast<int32_t>(90 + (frame * 3 + pass * 31) % 60);
        const int32_t buttons = (frame + pass) % 9 == 0 ? 1 : 0;
        headless::SetMouse(x, y, buttons);
        headless::SetKey(kVkReturn, frame == 2);
        headless::SetKey(kVkEscape, frame >= kLastFrame);
        const uint16_t keys = static_cast<uint16_t>((frame == 2 ? 2 : 0) | (frame >= kLastFrame));
        if (frame < flown.size()) flown[frame] = {x, y, buttons, keys, 0};
    }
};
uint32_t Pilot::lastFrame;
int Pilot::pass;
std::vector<DemoFrame> Pilot::flown;

using PilotedFlightMode = PilotedFlight<decltype(&Pilot::Fly)>;

class FlightTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("rotorfire_flight_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        Reset(60);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The default front end, the quick slot in the test's folder, pictures logged.
    void Reset(int32_t rewindSeconds) {
        headless::Reset();
        SessionSettings settings;
        settings.rewindSeconds = rewindSeconds;
        settings.saveFile = Path("quick.state");
        ConfigureSession(settings);
        headless::SetSeed(kSeed);
        headless::LogPresentedPictures();
        Pilot::Reset();
    }

    std::string Path(const std::string& name) const { return (folder / name).string(); }

    // Flies until the pilot's Escape, recording to path when given.
    GameRun Fly(const std::string& recordPath = "", const SavedState* start = nullptr) {
        static DemoWriter writer;
        flight = PilotedFlightMode{{.timeline = ProgramTimeline({}),
                                    .writer = recordPath.empty() ? nullptr : &writer,
                                    .recordPath = recordPath,
                                    .start = start},
                                   &Pilot::Fly};
        static GameState game;
        return RunGameLoop(game, flight);
    }

    static std::vector<uint64_t> Pictures() {
        std::vector<uint64_t> pictures;
        for (int i = 0; i < headless::PresentedPictureCount(); ++i)
            pictures.push_back(headless::PresentedPicture(i));
        return pictures;
    }

    // The demo as written, played back: every checkpoint met, to its recorded end.
    static void ExpectPlaysThrough(const std::string& path, Demo& demo) {
        DemoError error = {};
        ASSERT_TRUE(ReadDemoFile(path, demo, error)) << error.message;
        headless::Reset();
        ConfigureSession(SessionSettings{});
        const DemoOutcome played = RunDemo(demo, false, nullptr, nullptr);
        EXPECT_FALSE(played.outOfStep) << OutOfStepLine(demo, played.outOfStepFrame);
        EXPECT_EQ(played.framesPlayed, demo.frames.size());
        EXPECT_EQ(played.finalPictureHash, demo.checkpoints.back().pictureHash);
    }

    fs::path folder;
    PilotedFlightMode flight = {};
};

// Backspace held for two seconds of ticks: 20 frames back at one a tick, then 40 at
// two: the pictures of frames 199 down to 140 show, and the flight goes on from 140.
TEST_F(FlightTest, RewindWhileRecordingKeepsTheDemoTheFlightAsItStands) {
    headless::PressKeyAtFrame(Key::Backspace, 200);
    headless::ReleaseKeyAfterDelays(Key::Backspace, 0);
    struct Release {
        static void At200(const GameState& game, uint32_t frame) {
            Pilot::Fly(game, frame);
            // The frame's own pause, then 40 ticks of the rewind.
            if (frame == 200 && Pilot::pass == 0)
                headless::ReleaseKeyAfterDelays(Key::Backspace, 41);
        }
    };
    static DemoWriter writer;
    PilotedFlight<decltype(&Release::At200)> recording{
        {.timeline = ProgramTimeline({}), .writer = &writer, .recordPath = Path("rewound.demo")},
        &Release::At200};
    static GameState game;
    const GameRun run = RunGameLoop(game, recording);
    EXPECT_TRUE(recording.finished);
    EXPECT_EQ(run.frames, kLastFrame);
    EXPECT_EQ(recording.Assists(), kAssistRewound | kAssistGodMode);

    const std::vector<uint64_t> shown = Pictures();
    // Present 0 is the blank page of InitGraph; frame f's picture is present f.
    std::vector<uint64_t> backwards;
    for (uint32_t frame = 199; frame >= 180; --frame)
        backwards.push_back(shown[frame]);
    for (uint32_t frame = 178; frame >= 140; frame -= 2)
        backwards.push_back(shown[frame]);
    ASSERT_GE(shown.size(), 201 + backwards.size());
    EXPECT_EQ(std::vector<uint64_t>(shown.begin() + 201, shown.begin() + 201 + backwards.size()),
              backwards)
        << "the pictures of the last three seconds, backwards";

    Demo demo;
    ExpectPlaysThrough(Path("rewound.demo"), demo);
    EXPECT_EQ(demo.header.formatVersion, 2u);
    EXPECT_EQ(demo.header.assists, kAssistRewound | kAssistGodMode);
    ASSERT_EQ(demo.frames.size(), kLastFrame);
    for (uint32_t frame = 1; frame <= kLastFrame; ++frame)
        ASSERT_EQ(demo.frames[frame - 1], Pilot::flown[frame]) << "frame " << frame;
    EXPECT_NE(Pilot::flown[141], DemoFrame{}) << "the pilot flew on another way";
}

// --rewind 1 reaches 20 frames back however long the key is held; 0 never rewinds.
TEST_F(FlightTest, TheSettingBoundsHowFarBackAFlightGoes) {
    for (int32_t seconds : {1, 0}) {
        SCOPED_TRACE(seconds);
        Reset(seconds);
        headless::PressKeyAtFrame(Key::Backspace, 100);
        struct Release {
            static void At100(const GameState& game, uint32_t frame) {
                Pilot::Fly(game, frame);
                if (frame == 100 && Pilot::pass == 0) {
                    headless::ReleaseKeyAfterDelays(Key::Backspace, 61);
                }
            }
        };
        PilotedFlight<decltype(&Release::At100)> mode{{.timeline = ProgramTimeline({})},
                                                      &Release::At100};
        static GameState game;
        RunGameLoop(game, mode);
        EXPECT_EQ(Pilot::pass, seconds == 0 ? 0 : 1);
        const std::vector<uint64_t> shown = Pictures();
        if (seconds == 1) {
            // After frame 100: the pictures of frames 99 down to 80, and not one more.
            for (uint32_t back = 1; back <= 20; ++back)
                EXPECT_EQ(shown[100 + back], shown[100 - back]) << back;
            EXPECT_EQ(shown.size(), 121 + (kLastFrame - 80));
        } else {
            EXPECT_EQ(shown.size(), kLastFrame + 1);
            EXPECT_EQ(mode.Assists(), kAssistGodMode);
        }
    }
}

// F5 at frame 100 and F9 at frame 180: the flight goes on from frame 100, its
// picture shown at once, and the recording holds the flight that went on from there.
TEST_F(FlightTest, QuickSaveThenQuickLoadGoesOnFromTheSavedFrame) {
    headless::PressKeyAtFrame(Key::F5, 100);
    headless::PressKeyAtFrame(Key::F9, 180);
    const GameRun run = Fly(Path("loaded.demo"));
    EXPECT_TRUE(flight.finished);
    EXPECT_EQ(run.frames, kLastFrame);
    EXPECT_EQ(Pilot::pass, 1);
    EXPECT_EQ(flight.Assists(), kAssistLoadedState | kAssistGodMode);
    EXPECT_TRUE(fs::exists(Path("quick.state")));
    const std::vector<uint64_t> shown = Pictures();
    ASSERT_GT(shown.size(), 182u);
    EXPECT_EQ(shown[181], shown[100]) << "the saved frame's picture, right after F9";

    Demo demo;
    ExpectPlaysThrough(Path("loaded.demo"), demo);
    EXPECT_EQ(demo.header.assists, kAssistLoadedState | kAssistGodMode);
    for (uint32_t frame = 1; frame <= kLastFrame; ++frame)
        ASSERT_EQ(demo.frames[frame - 1], Pilot::flown[frame]) << "frame " << frame;
}

// A damaged quick slot: one line, a message over the picture, and the flight as if
// F9 had never been pressed.
TEST_F(FlightTest, ABadQuickSlotLeavesTheFlightAsItWas) {
    Fly();
    const std::vector<uint64_t> straight = Pictures();
    for (const char* damage : {"missing", "damaged"}) {
        SCOPED_TRACE(damage);
        Reset(60);
        if (std::string(damage) == "damaged") std::ofstream(Path("quick.state")) << "RFST?";
        headless::PressKeyAtFrame(Key::F9, 120);
        testing::internal::CaptureStderr();
        Fly();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find(Path("quick.state")), std::string::npos) << said;
        EXPECT_EQ(Pictures(), straight);
        EXPECT_EQ(flight.Assists(), kAssistGodMode);
    }
}

// The loading half of the next test, run in a process of its own.
TEST(FlightStateAcrossProcesses, LoadingHalf) {
    const char* state = std::getenv("ROTORFIRE_TEST_STATE");
    const char* out = std::getenv("ROTORFIRE_TEST_PICTURES");
    if (state == nullptr || out == nullptr) GTEST_SKIP() << "run by SavedHere...";
    headless::Reset();
    ConfigureSession(SessionSettings{});
    headless::LogPresentedPictures();
    Pilot::Reset();
    Timeline* timeline = ProgramTimeline({});
    static SavedState saved;
    ASSERT_TRUE(CheckStateFile(state, *timeline, saved));
    UseSeed(saved.demo.header.seed);
    PilotedFlightMode flight{{.timeline = timeline, .start = &saved}, &Pilot::Fly};
    static GameState game;
    RunGameLoop(game, flight);
    std::ofstream pictures(out);
    for (int i = 0; i < headless::PresentedPictureCount(); ++i)
        pictures << headless::PresentedPicture(i) << "\n";
}

// F5 in one process, --load in another: the frames after are the uninterrupted
// flight's, picture for picture.
TEST_F(FlightTest, AStateSavedHereGoesOnInAnotherProcessAsTheFlightWentOn) {
    headless::PressKeyAtFrame(Key::F5, 150);
    Fly();
    const std::vector<uint64_t> straight = Pictures();
    ASSERT_TRUE(fs::exists(Path("quick.state")));

    const std::string state = "ROTORFIRE_TEST_STATE=" + Path("quick.state");
    const std::string out = "ROTORFIRE_TEST_PICTURES=" + Path("pictures.txt");
    std::vector<char*> environment;
    for (char** variable = environ; *variable != nullptr; ++variable)
        environment.push_back(*variable);
    environment.push_back(const_cast<char*>(state.c_str()));
    environment.push_back(const_cast<char*>(out.c_str()));
    environment.push_back(nullptr);
    std::string filter = "--gtest_filter=FlightStateAcrossProcesses.LoadingHalf";
    char self[] = "/proc/self/exe";
    char* argv[] = {self, filter.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, self, nullptr, nullptr, argv, environment.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the loading process failed";

    std::ifstream file(Path("pictures.txt"));
    std::vector<uint64_t> loaded;
    for (uint64_t picture = 0; file >> picture;)
        loaded.push_back(picture);
    // The loading process: the blank page of InitGraph, frame 150 at once, then 151 on.
    ASSERT_EQ(loaded.size(), 2 + (kLastFrame - 150));
    for (uint32_t frame = 150; frame <= kLastFrame; ++frame)
        EXPECT_EQ(loaded[1 + frame - 150], straight[frame]) << "frame " << frame;
}

}  // namespace
