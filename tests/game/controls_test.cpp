/*
 * Checks the per-frame input poll, and the survival check, on a game started by the StartedGame
 * fixture: toggle keys, keys that step a value between bounds, gun and missile requests, aiming
 * from the mouse or the arrow keys. Input is set through the headless platform's SetKey and
 * SetMouse, then read either by PollControls alone or by whole frames through HoldKey and
 * RunFrame. A key set down stays held across later polls until it is set again, and in the toggle
 * and stepping tables each row starts from the state the row before left.
 */
#include "tests/game/game_fixture.h"

namespace {

using Controls = StartedGame;

// flag points at a GameState member, so one loop drives each toggle; initial is the value the
// started game has, the cockpit being shown from the start.
struct ToggleCase {
    int key;
    uint8_t GameState::*flag;
    uint8_t initial;
};

// A held key flips its flag on every frame, so only the parity of the frames counts: 3 invert it,
// 4 more keep it inverted, and 1 more makes 8 in all and restores it.
TEST_F(Controls, HeldToggleKeysFlipOncePerFrame) {
    const ToggleCase cases[] = {
        {.key = kVkReturn, .flag = &GameState::godMode, .initial = 0},
        {.key = kVkH, .flag = &GameState::showMap, .initial = 0},
        {.key = kVkC, .flag = &GameState::showCockpit, .initial = 1},
    };
    for (const ToggleCase& toggle : cases) {
        ASSERT_EQ(game.*toggle.flag, toggle.initial);
        HoldKey(toggle.key, 3);
        EXPECT_EQ(game.*toggle.flag, 1 - toggle.initial) << "odd number of frames inverts";
        HoldKey(toggle.key, 4);
        EXPECT_EQ(game.*toggle.flag, 1 - toggle.initial) << "even number of frames keeps";
        HoldKey(toggle.key, 1);
        EXPECT_EQ(game.*toggle.flag, toggle.initial);
    }
}

// The throttle and the lock range step while their key is held and stop at their
// bounds; each row goes on from the one before.
TEST_F(Controls, SteppingKeysStopAtTheirBounds) {
    // value points at the GameState field the key steps; expected is that field after this row's
    // frames, counted on from where the previous row stopped.
    struct Case {
        const char* name;
        int key, frames;
        int16_t GameState::*value;
        int16_t expected;
    };
    // clang-format off
    const Case cases[] = {
        {"A up to just below 2000", kVkA, 55, &GameState::speed, 1975},
        {"A to 2000",               kVkA, 1,  &GameState::speed, 2000},
        {"A past 2000",             kVkA, 5,  &GameState::speed, 2000},
        {"W down to 200",           kVkW, 4,  &GameState::lockRange, 200},
        {"W past 200",              kVkW, 1,  &GameState::lockRange, 200},
        {"E up to 2400",            kVkE, 11, &GameState::lockRange, 2400},
        {"E past 2400",             kVkE, 1,  &GameState::lockRange, 2400},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Speed steps 25 a frame: 1975 reaches 2000 in one frame, so the first row's 55 frames
        // started from 600.
        HoldKey(c.key, c.frames);
        EXPECT_EQ(game.*c.value, c.expected);
    }
}

TEST_F(Controls, ThrottleDownReachesZeroThenTheFloorRaisesItTo10) {
    // From the started game's 600, 23 frames of 25 leave 25, so the next frame lands exactly on 0.
    HoldKey(kVkS, 23);
    EXPECT_EQ(game.speed, 25);
    // The key step leaves 0, the flight works with 0 and the limits raise it to 10.
    const double altitudeBefore = game.altitude;
    HoldKey(kVkS, 1);
    EXPECT_EQ(game.speed, 10);
    EXPECT_DOUBLE_EQ(game.altitude, altitudeBefore - 50) << "sink at speed 0 is 100 / 2";
    EXPECT_DOUBLE_EQ(game.travelPerFrame, 0.0);
}

TEST_F(Controls, FireRequestsStartIdleWeaponsOnly) {
    struct Case {
        bool rightControl, space;
        int32_t buttons;
        int16_t gunTimer, missileTimer;
    };
    // Left button alone asks for the gun and right alone for the missile; two buttons or the
    // middle one ask for nothing; Right Ctrl and Space take the buttons' place, and with both keys
    // down the missile wins.
    const Case cases[] = {
        // Left button: gun.
        {.rightControl = false, .space = false, .buttons = 1, .gunTimer = 1, .missileTimer = 0},
        // Right button: missile.
        {.rightControl = false, .space = false, .buttons = 2, .gunTimer = 0, .missileTimer = 1},
        // Both buttons: nothing.
        {.rightControl = false, .space = false, .buttons = 3, .gunTimer = 0, .missileTimer = 0},
        // Middle: nothing.
        {.rightControl = false, .space = false, .buttons = 4, .gunTimer = 0, .missileTimer = 0},
        // Right Ctrl: gun.
        {.rightControl = true, .space = false, .buttons = 0, .gunTimer = 1, .missileTimer = 0},
        // Space: missile.
        {.rightControl = false, .space = true, .buttons = 0, .gunTimer = 0, .missileTimer = 1},
        // Both keys: Space is polled later.
        {.rightControl = true, .space = true, .buttons = 0, .gunTimer = 0, .missileTimer = 1},
        // A key overrides the buttons.
        {.rightControl = true, .space = false, .buttons = 3, .gunTimer = 1, .missileTimer = 0},
    };
    for (const Case& c : cases) {
        // Only an idle weapon starts, so each row zeroes both timers and counters first; a weapon
        // that starts shows a timer of 1 after the poll.
        game.gunTimer = game.missileTimer = game.gunShots = game.missileShots = 0;
        headless::SetKey(kVkRightControl, c.rightControl);
        headless::SetKey(kVkSpace, c.space);
        headless::SetMouse(160, 120, c.buttons);
        PollControls(game);
        EXPECT_EQ(game.gunTimer, c.gunTimer) << c.buttons << c.rightControl << c.space;
        EXPECT_EQ(game.missileTimer, c.missileTimer) << c.buttons << c.rightControl << c.space;
        // A shot is counted exactly when its timer starts, so each counter equals the expected
        // timer.
        EXPECT_EQ(game.gunShots, c.gunTimer);
        EXPECT_EQ(game.missileShots, c.missileTimer);
    }
}

// Every missile timer from 1 to 39 counts as busy: the held Space neither restarts it nor counts a
// shot; only a timer of 0 lets the next poll start it at 1 and count once.
TEST_F(Controls, RequestWhileBusyIsIgnoredAndNotCounted) {
    headless::SetKey(kVkSpace, true);
    for (int16_t timer = 1; timer <= 39; ++timer) {
        game.missileTimer = timer;
        PollControls(game);
        EXPECT_EQ(game.missileTimer, timer);
    }
    EXPECT_EQ(game.missileShots, 0);
    game.missileTimer = 0;
    PollControls(game);
    EXPECT_EQ(game.missileTimer, 1);
    EXPECT_EQ(game.missileShots, 1);
}

// The counters saturate: 32766 rises to 32767 and stays there, and a missile counter already at
// 32767 does not move.
TEST_F(Controls, ShotCountersStopAt32767) {
    game.gunShots = 32766;
    game.missileShots = 32767;
    headless::SetMouse(160, 120, 1);
    PollControls(game);
    EXPECT_EQ(game.gunShots, 32767);
    // Clearing the gun timer makes the gun idle again; a busy gun would ignore the request before
    // the counter is reached.
    game.gunTimer = 0;
    PollControls(game);
    EXPECT_EQ(game.gunShots, 32767);
    headless::SetMouse(160, 120, 2);
    PollControls(game);
    EXPECT_EQ(game.missileShots, 32767);
}

TEST_F(Controls, EscapeEndsTheGameAfterTheFrame) {
    HoldKey(kVkEscape, 1);
    EXPECT_EQ(game.gameOver, 1);
}

// Built without the fixture, so nothing has moved the headless mouse off (0, 0). The sight is the
// aim measured from (160, 120) with y turned: sightX = 0 - 160 = -160 and sightY = 120 - 20 = 100,
// aimY having been raised to its floor of 20.
TEST(ControlsFirstFrame, UnmovedPlatformMouseAtOriginSteersLeftAndDown) {
    headless::Reset();
    headless::SetSeed(1);
    GameState game;
    InitGame(game);
    PollControls(game);
    UpdateAim(game);
    // (0, 0) differs from the start values (160, 120): the aim jumps to the mouse.
    EXPECT_EQ(game.aimX, 0);
    EXPECT_EQ(game.aimY, 20);
    EXPECT_EQ(game.sightX, -160);
    EXPECT_EQ(game.sightY, 100);
}

// A held arrow moves the aim 10 a frame: 3 frames of Left take aimX from 160 to 130, 2 of Down
// take aimY from 120 to 140.
TEST_F(Controls, ArrowKeysMoveTheAimOnlyWhileTheMouseRests) {
    HoldKey(kVkLeft, 3);
    EXPECT_EQ(game.aimX, 130);
    HoldKey(kVkDown, 2);
    EXPECT_EQ(game.aimY, 140);
    // A moved mouse replaces the aim, arrow keys of that frame included.
    headless::SetKey(kVkUp, true);
    headless::SetMouse(200, 150, 0);
    RunFrame(game);
    EXPECT_EQ(game.aimX, 200);
    EXPECT_EQ(game.aimY, 150);
    // The mouse stays at (200, 150) while Up is still held, so now the arrow applies: 150 - 10.
    RunFrame(game);
    EXPECT_EQ(game.aimY, 140) << "the arrow continues from where the mouse left the aim";
}

// aimX stays within -100 to 420 and aimY within 20 to 220; 40 frames left would reach -240 but
// stop at -100. The sight follows the clamped aim: 420 - 160 = 260 and 120 - 220 = -100.
TEST_F(Controls, AimIsClampedToItsRange) {
    HoldKey(kVkLeft, 40);
    EXPECT_EQ(game.aimX, -100);
    HoldKey(kVkRight, 80);
    EXPECT_EQ(game.aimX, 420);
    HoldKey(kVkUp, 30);
    EXPECT_EQ(game.aimY, 20);
    HoldKey(kVkDown, 30);
    EXPECT_EQ(game.aimY, 220);
    EXPECT_EQ(game.sightX, 260);
    EXPECT_EQ(game.sightY, -100);
}

// Mouse coordinates keep only their low 16 bits before clamping: 65536 + 200 reads as 200; 639 and
// 399 clamp to 420 and 220; -5 lies inside the x range and stays, while y 0 rises to 20.
TEST_F(Controls, AimFromTheMouseUsesTheLow16BitsThenClamps) {
    struct Case {
        int32_t mouseX, mouseY;
        int16_t aimX, aimY;
    };
    const Case cases[] = {
        {.mouseX = 639, .mouseY = 399, .aimX = 420, .aimY = 220},
        {.mouseX = 65536 + 200, .mouseY = 100, .aimX = 200, .aimY = 100},
        {.mouseX = -5, .mouseY = 0, .aimX = -5, .aimY = 20},
    };
    for (const Case& c : cases) {
        headless::SetMouse(c.mouseX, c.mouseY, 0);
        PollControls(game);
        UpdateAim(game);
        EXPECT_EQ(game.aimX, c.aimX) << c.mouseX;
        EXPECT_EQ(game.aimY, c.aimY) << c.mouseY;
    }
}

struct SurvivalCase {
    const char* name;
    int16_t health;
    double altitude;
    uint8_t godMode;
    int16_t healthAfter;
    double altitudeAfter;
    uint8_t gameOver;
};

// By the rows: health at 0 or below ends the game and is set to 1, or under god mode is refilled
// to 100; altitude below 1 ends it and is set to 1, or under god mode goes back to 3000. Health 1
// at altitude 1 still lives.
TEST_F(Controls, SurvivalCheck) {
    const SurvivalCase cases[] = {
        {.name = "the least health and height live on",
         .health = 1,
         .altitude = 1.0,
         .godMode = 0,
         .healthAfter = 1,
         .altitudeAfter = 1.0,
         .gameOver = 0},
        {.name = "no health ends the game",
         .health = 0,
         .altitude = 3000.0,
         .godMode = 0,
         .healthAfter = 1,
         .altitudeAfter = 3000.0,
         .gameOver = 1},
        {.name = "god mode restores the health",
         .health = -7,
         .altitude = 3000.0,
         .godMode = 1,
         .healthAfter = 100,
         .altitudeAfter = 3000.0,
         .gameOver = 0},
        {.name = "below the ground ends the game",
         .health = 50,
         .altitude = 0.5,
         .godMode = 0,
         .healthAfter = 50,
         .altitudeAfter = 1.0,
         .gameOver = 1},
        {.name = "god mode puts it back at the start height",
         .health = 50,
         .altitude = -80.0,
         .godMode = 1,
         .healthAfter = 50,
         .altitudeAfter = 3000.0,
         .gameOver = 0},
        {.name = "god mode restores both",
         .health = 0,
         .altitude = 0.0,
         .godMode = 1,
         .healthAfter = 100,
         .altitudeAfter = 3000.0,
         .gameOver = 0},
        {.name = "both end the game",
         .health = 0,
         .altitude = 0.0,
         .godMode = 0,
         .healthAfter = 1,
         .altitudeAfter = 1.0,
         .gameOver = 1},
    };
    for (const SurvivalCase& c : cases) {
        SCOPED_TRACE(c.name);
        game.health = c.health;
        game.altitude = c.altitude;
        game.godMode = c.godMode;
        // CheckSurvival only ever sets gameOver, so each row clears it to see its own result.
        game.gameOver = 0;
        CheckSurvival(game);
        EXPECT_EQ(game.health, c.healthAfter);
        EXPECT_EQ(game.altitude, c.altitudeAfter);
        EXPECT_EQ(game.gameOver, c.gameOver);
    }
}

}  // namespace
