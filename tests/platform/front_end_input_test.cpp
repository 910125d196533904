// What the front end makes of the devices before the game reads them: one press,
// one toggle for Enter, H and C; and the mouse as a stick with a fixed reach.
#include <gtest/gtest.h>

#include <limits>

#include "game/game.h"
#include "platform/headless.h"
#include "platform/key_presses.h"
#include "platform/platform.h"
#include "platform/session.h"
#include "platform/virtual_stick.h"

namespace {

// A started game whose toggles are read one press at a time (or classic).
class OnePressTest : public ::testing::Test {
protected:
    // Reset comes first, then the session settings, then the seed and neutral mouse, and InitGame
    // last, so each case starts alike.
    void StartGame(bool classic) {
        headless::Reset();
        SessionSettings settings;
        settings.classicKeys = classic;
        ConfigureSession(settings);
        headless::SetSeed(3);
        headless::SetMouse(160, 120, 0);
        InitGame(game);
    }

    // Holds the key for a number of frames, then lets go for two more.
    void Press(int virtualKey, int frames) {
        // The two frames after release let the game see the key up before the next Press starts.
        headless::SetKey(virtualKey, true);
        for (int i = 0; i < frames; ++i)
            RunFrame(game);
        headless::SetKey(virtualKey, false);
        RunFrame(game);
        RunFrame(game);
    }

    GameState game;
};

struct HoldCase {
    int frames;
    uint8_t classicAfter;  // the flag after one hold in classic mode (starting from 0)
};

// In classic mode the flag flips in each frame the key is held, so from 0 an odd hold (1 or 5
// frames) ends at 1 and an even hold ends at 0. With one-press reading, every hold flips once.
TEST_F(OnePressTest, APressTogglesOnceHoweverLongItLasts) {
    const HoldCase cases[] = {
        {.frames = 1, .classicAfter = 1},
        {.frames = 2, .classicAfter = 0},
        {.frames = 5, .classicAfter = 1},
    };
    for (const HoldCase& c : cases) {
        SCOPED_TRACE(c.frames);
        StartGame(false);
        Press(kVkH, c.frames);
        EXPECT_EQ(game.showMap, 1);
        Press(kVkC, c.frames);
        EXPECT_EQ(game.showCockpit, 0);
        Press(kVkReturn, c.frames);
        EXPECT_EQ(game.godMode, 1);
        Press(kVkH, c.frames);
        EXPECT_EQ(game.showMap, 0) << "the second press toggles back";

        StartGame(true);
        Press(kVkH, c.frames);
        EXPECT_EQ(game.showMap, c.classicAfter) << "classic: once per frame held";
    }
}

// A and E are not one-press keys. Their effect builds up over the frames they are held: 4 frames
// of A reach speed 700, and 3 of E reach lock range 1600.
TEST_F(OnePressTest, OtherKeysActInEveryFrameTheyAreDown) {
    StartGame(false);
    Press(kVkA, 4);
    EXPECT_EQ(game.speed, 700);
    Press(kVkE, 3);
    EXPECT_EQ(game.lockRange, 1600);
}

// A press is reported once even if released before the poll. A repeated key-down adds no second
// press, a reset drops any pending press, and codes outside 0..255 report false.
TEST(KeyPresses, APressBetweenTwoPollsStillCountsAndRepeatsDoNot) {
    KeyPresses keys = {};
    NoteKeyDown(keys, kVkH);
    NoteKeyUp(keys, kVkH);
    EXPECT_TRUE(ReportKeyDown(keys, kVkH)) << "a tap shorter than a frame";
    EXPECT_FALSE(ReportKeyDown(keys, kVkH));
    NoteKeyDown(keys, kVkC);
    NoteKeyDown(keys, kVkC);  // the same press, repeated by the keyboard
    EXPECT_TRUE(ReportKeyDown(keys, kVkC));
    EXPECT_FALSE(ReportKeyDown(keys, kVkC));
    NoteKeyDown(keys, kVkC);
    ResetKeyPresses(keys);
    EXPECT_FALSE(ReportKeyDown(keys, kVkC)) << "a lost focus forgets the press";
    EXPECT_FALSE(ReportKeyDown(keys, -1));
    EXPECT_FALSE(ReportKeyDown(keys, 256));
}

// The reach is x 0..420 and y 20..220 about the centre 160,120. Each move is clamped, so after the
// edge at 0 a move of +5 lands on 5, and INT32_MAX clamps to the far edge.
TEST(VirtualStick, StartsAtTheNeutralAimAndStaysInItsReach) {
    VirtualStick stick;
    CentreStick(stick);
    EXPECT_EQ(stick.x, 160);
    EXPECT_EQ(stick.y, 120);
    MoveStick(stick, -1000, -1000);
    EXPECT_EQ(stick.x, 0);
    EXPECT_EQ(stick.y, 20);
    MoveStick(stick, 5, 5);
    EXPECT_EQ(stick.x, 5) << "no motion is lost beyond the edge";
    EXPECT_EQ(stick.y, 25);
    MoveStick(stick, INT32_MAX, INT32_MAX);
    EXPECT_EQ(stick.x, 420);
    EXPECT_EQ(stick.y, 220);
    MoveStick(stick, -30, -30);
    EXPECT_EQ(stick.x, 390);
    CentreStick(stick);
    EXPECT_EQ(stick.x, 160);
    EXPECT_EQ(stick.y, 120);
}

struct DeflectionCase {
    double x, y;
    int32_t stickX, stickY;
};

// Deflection maps each side onto its own reach. Positive x spans 260 pixels, so 0.5 gives 160 +
// 130 = 290. Negative y spans 100, so −0.5 gives 120 − 50 = 70. Values past ±1 clamp to the edge,
// and NaN stays at the centre.
TEST(VirtualStick, FullDeflectionReachesTheEdgeOnEachSide) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const DeflectionCase cases[] = {
        {.x = 0, .y = 0, .stickX = 160, .stickY = 120},
        {.x = -1, .y = -1, .stickX = 0, .stickY = 20},
        {.x = 1, .y = 1, .stickX = 420, .stickY = 220},
        {.x = 0.5, .y = -0.5, .stickX = 290, .stickY = 70},
        {.x = 7, .y = -7, .stickX = 420, .stickY = 20},
        {.x = kNaN, .y = kNaN, .stickX = 160, .stickY = 120},
    };
    for (const DeflectionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        VirtualStick stick;
        DeflectStick(stick, c.x, c.y);
        EXPECT_EQ(stick.x, c.stickX);
        EXPECT_EQ(stick.y, c.stickY);
    }
}

}  // namespace
