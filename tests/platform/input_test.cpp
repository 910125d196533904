// The one input layer: what the player's keys, mouse, pads and window become
// before the game reads them, and what the front end makes of them. The events
// go in as a backend sends them; the reads come out as the game and the front
// end take them.
#include "platform/input.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "frame/frame.h"
#include "game/game.h"
#include "platform/headless/headless.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/session.h"
#include "platform/virtual_stick.h"

namespace {

// A fresh input layer with the given settings, a flight on screen, and key
// presses filling the keyboard buffer as they do in a window.
void StartFlight(SessionSettings settings = {}) {
    // Each caller gets a fresh input layer with its own settings and a flight in progress. Cases
    // run in one loop therefore see nothing held or queued from the case before.
    headless::Reset();
    ConfigureSession(settings);
    input::KeysFillBuffer(true);
    input::StartGame();
}

SessionSettings ClassicKeys() {
    SessionSettings settings;
    settings.classicKeys = true;
    return settings;
}

// One step of a key's story: an event, or the game's poll of the key.
enum class Step { Down, Repeat, Up, Poll, FocusLost };

// virtualKey is the code the game polls, and it may differ from the key pressed. Key::NumpadEnter
// is polled as kVkReturn, and the last case presses Q but polls kVkA.
struct PressCase {
    const char* name;
    bool classic;
    Key key;
    int virtualKey;
    std::vector<Step> steps;
    std::vector<bool> polls;  // what each Poll reports, in order
};

// H, C and Enter are reported once per press in the default mode. A is reported for as long as it
// is held, and so is H in classic mode.
TEST(InputKeys, WhatEachPollOfAKeyReports) {
    using enum Step;
    const PressCase cases[] = {
        {"a press reported once however long it lasts",
         false,
         Key::H,
         kVkH,
         {Down, Poll, Poll, Poll, Up, Poll},
         {true, false, false, false}},
        {"a tap between two polls still counts",
         false,
         Key::C,
         kVkC,
         {Down, Up, Poll, Poll},
         {true, false}},
        {"the keyboard's repeats are not presses",
         false,
         Key::Enter,
         kVkReturn,
         {Down, Poll, Repeat, Repeat, Poll},
         {true, false}},
        {"the number pad's Enter is Enter",
         false,
         Key::NumpadEnter,
         kVkReturn,
         {Down, Poll, Up, Down, Poll},
         {true, true}},
        {"a lost focus forgets the press", false, Key::H, kVkH, {Down, FocusLost, Poll}, {false}},
        {"classic: a toggle is read as it is",
         true,
         Key::H,
         kVkH,
         {Down, Poll, Poll, Up, Poll},
         {true, true, false}},
        {"other keys are read as they are",
         false,
         Key::A,
         kVkA,
         {Down, Poll, Poll, Up, Poll},
         {true, true, false}},
        {"a key the game does not read", false, Key::Q, kVkA, {Down, Poll}, {false}},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartFlight(c.classic ? ClassicKeys() : SessionSettings{});
        std::vector<bool> polls;
        for (Step step : c.steps) {
            switch (step) {
                case Down:
                    input::KeyDown(c.key, false);
                    break;
                case Repeat:
                    input::KeyDown(c.key, true);
                    break;
                case Up:
                    input::KeyUp(c.key);
                    break;
                case FocusLost:
                    input::FocusLost();
                    break;
                case Poll:
                    // The results are kept in order and compared as a whole with c.polls at the
                    // end.
                    polls.push_back(input::GameKeyDown(c.virtualKey));
                    break;
            }
        }
        EXPECT_EQ(polls, c.polls);
    }
}

TEST(InputKeys, EveryGameKeyIsReadFromItsPlace) {
    // Each entry of kGameKeys must read up before its key goes down, down while it is held, and up
    // again after it is released.
    StartFlight(ClassicKeys());
    for (const GameKey& gameKey : kGameKeys) {
        SCOPED_TRACE(KeyName(gameKey.key));
        EXPECT_FALSE(input::GameKeyDown(gameKey.virtualKey));
        input::KeyDown(gameKey.key, false);
        EXPECT_TRUE(input::GameKeyDown(gameKey.virtualKey));
        input::KeyUp(gameKey.key);
        EXPECT_FALSE(input::GameKeyDown(gameKey.virtualKey));
    }
}

TEST(InputKeys, NamesAreTheBrowsersCodes) {
    const struct {
        Key key;
        const char* name;
    } cases[] = {{Key::A, "KeyA"},          {Key::Z, "KeyZ"},
                 {Key::Digit1, "Digit1"},   {Key::Digit0, "Digit0"},
                 {Key::F1, "F1"},           {Key::F10, "F10"},
                 {Key::F12, "F12"},         {Key::Numpad0, "Numpad0"},
                 {Key::Numpad9, "Numpad9"}, {Key::ControlRight, "ControlRight"},
                 {Key::ArrowUp, "ArrowUp"}, {Key::NumpadEnter, "NumpadEnter"}};
    for (const auto& c : cases) {
        EXPECT_EQ(KeyName(c.key), c.name);
        EXPECT_EQ(KeyFromName(c.name), c.key) << c.name;
    }
    // Unknown names, the empty name, number 0 and kKeyCount all give Key::None. Neither end of the
    // number range is a usable key.
    EXPECT_EQ(KeyFromName("Unidentified"), Key::None);
    EXPECT_EQ(KeyFromName(""), Key::None);
    EXPECT_EQ(KeyFromNumber(0), Key::None);
    EXPECT_EQ(KeyFromNumber(kKeyCount), Key::None);
}

// What the keyboard buffer (the victory spin's KeyPressed) and the front end get.
struct BufferCase {
    Key key;
    // Whether one press and release puts one entry into the keyboard buffer and into the typed-key
    // count.
    bool buffered;
};

TEST(InputKeys, TheFrontEndsKeysStayOutOfTheKeyboardBuffer) {
    const BufferCase cases[] = {
        {Key::A, true},       {Key::Digit5, true},     {Key::Space, true},
        {Key::Escape, true},  {Key::Enter, true},      {Key::ArrowLeft, true},
        {Key::Numpad3, true}, {Key::P, false},         {Key::Pause, false},
        {Key::R, false},      {Key::M, false},         {Key::F11, false},
        {Key::F12, false},    {Key::Tab, false},       {Key::ShiftLeft, false},
        {Key::F1, false},     {Key::O, false},         {Key::F5, false},
        {Key::F9, false},     {Key::Backspace, false},
    };
    for (const BufferCase& c : cases) {
        SCOPED_TRACE(KeyName(c.key));
        StartFlight();
        input::KeyDown(c.key, false);
        input::KeyUp(c.key);
        // For a single press, the buffer and the typed count must agree: both 1 for buffered keys
        // and both 0 for front-end keys.
        EXPECT_EQ(input::KeyBufferCount(), c.buffered ? 1 : 0);
        EXPECT_EQ(input::TypedKeyCount(), c.buffered ? 1u : 0u);
    }
    StartFlight();
    input::KeyDown(Key::A, false);
    // One press and 70 repeats make 71 typed keys. The buffer stops at 64, so later repeats are
    // counted as typed but dropped from the buffer.
    for (int i = 0; i < 70; ++i)
        input::KeyDown(Key::A, true);
    EXPECT_EQ(input::KeyBufferCount(), 64) << "held keys repeat into it, up to its size";
    EXPECT_EQ(input::TypedKeyCount(), 71u);
    input::FlushKeyBuffer();
    // After the flush, KeyPressed reports nothing left even though 64 entries were queued.
    EXPECT_FALSE(input::KeyPressed());
}

TEST(InputStick, StartsAtTheNeutralAimMovesWithTheMouseAndRecentres) {
    StartFlight();
    int32_t x = 0, y = 0, buttons = 0;
    input::MouseState(x, y, buttons);
    // The stick reaches 0 to 320 across and 20 to 220 down. A motion of -1000 on both axes
    // therefore stops at (0, 20).
    EXPECT_EQ(x, 160);
    EXPECT_EQ(y, 120);
    input::StickMotion(-1000, -1000);
    input::MouseState(x, y, buttons);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 20);
    input::StickMotion(5, 5);
    input::MouseState(x, y, buttons);
    EXPECT_EQ(x, 5) << "no motion is lost beyond the edge";
    input::KeyDown(Key::R, false);
    input::MouseState(x, y, buttons);
    EXPECT_EQ(x, 160) << "R recentres";
    EXPECT_EQ(y, 120);
    // With the default mouse, a desktop pointer position leaves the stick where it is.
    input::PointerAt(600, 300);
    input::MouseState(x, y, buttons);
    EXPECT_EQ(x, 160) << "the desktop pointer is not the stick";
    input::MouseButton(1, true);
    input::MouseButton(2, true);
    input::MouseButton(1, false);
    input::MouseState(x, y, buttons);
    // Button 1 down, button 2 down, then button 1 up, and the state reads 2.
    EXPECT_EQ(buttons, 2);
}

TEST(InputStick, WithTheClassicMouseThePointerIsTheStickUntilAPadMoves) {
    SessionSettings settings;
    settings.classicMouse = true;
    StartFlight(settings);
    int32_t x = 1, y = 1, buttons = 0;
    // With the classic mouse, the position reads 0,0 until the first pointer event, not the
    // neutral aim.
    input::MouseState(x, y, buttons);
    EXPECT_EQ(x, 0) << "before any mouse event, as the original";
    EXPECT_EQ(y, 0);
    input::PointerAt(600, 300);
    input::KeyDown(Key::R, false);
    input::MouseState(x, y, buttons);
    // A pointer position beyond the stick's reach comes through as it is, and R does not recentre
    // it.
    EXPECT_EQ(x, 600) << "R does not move the desktop pointer";
    EXPECT_EQ(y, 300);
    input::PadStick(0, 1.0, -1.0);
    input::MouseState(x, y, buttons);
    // A full pad deflection of (1, -1) takes over, reaching the right and top edges. The next
    // pointer event takes the stick back.
    EXPECT_EQ(x, 320) << "the device moved last has the stick";
    EXPECT_EQ(y, 20);
    input::PointerAt(100, 100);
    input::MouseState(x, y, buttons);
    EXPECT_EQ(x, 100);
}

TEST(VirtualStick, StartsAtTheNeutralAimAndStaysInItsReach) {
    // The stick works without any session. Its reach is 160 columns either side of x 160 and 100
    // rows either side of y 120.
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
    // A motion of INT32_MAX still clamps to the edge (320, 220) rather than wrapping. The next
    // relative move of -30 then starts from 320 and gives 290.
    MoveStick(stick, INT32_MAX, INT32_MAX);
    EXPECT_EQ(stick.x, 320) << "as far right of the neutral aim as left";
    EXPECT_EQ(stick.y, 220);
    MoveStick(stick, -30, -30);
    EXPECT_EQ(stick.x, 290);
    CentreStick(stick);
    EXPECT_EQ(stick.x, 160);
    EXPECT_EQ(stick.y, 120);
}

// The captured mouse's motion, scaled by the sensitivity and flipped by the
// inverted pitch, in steps that may be fractions of a unit.
struct FeelCase {
    const char* name;
    double sensitivity;
    bool invert;
    // dx and dy are applied moves times, and stickX and stickY are the position expected
    // afterwards.
    int32_t dx, dy;
    int moves;
    int32_t stickX, stickY;
};

TEST(InputStick, SensitivityScalesTheMotionAndInversionTurnsItsPitch) {
    // Two moves of (3, 5) give 160 + 6 = 166 and 120 + 10 = 130. Three quarter-scaled moves add up
    // to only 0.75 of a unit, so the stick stays put. Inverted and doubled, (-10, -10) becomes -20
    // across and +20 down, which gives (140, 140).
    const FeelCase cases[] = {
        {"as it comes", 1.0, false, 3, 5, 2, 166, 130},
        {"a quarter: four small moves make one unit", 0.25, false, 1, -1, 4, 161, 119},
        {"a quarter of a lone small move waits", 0.25, false, 1, 1, 3, 160, 120},
        {"four times", 4.0, false, 5, 5, 1, 180, 140},
        {"inverted: down is up", 1.0, true, 0, 10, 1, 160, 110},
        {"inverted and doubled", 2.0, true, -10, -10, 1, 140, 140},
        {"beyond the reach: the edge", 4.0, false, 100, 100, 1, 320, 220},
    };
    for (const FeelCase& c : cases) {
        SCOPED_TRACE(c.name);
        SessionSettings settings;
        settings.mouseSensitivity = c.sensitivity;
        settings.invertPitch = c.invert;
        StartFlight(settings);
        for (int i = 0; i < c.moves; ++i)
            input::StickMotion(c.dx, c.dy);
        int32_t x = 0, y = 0, buttons = 0;
        input::MouseState(x, y, buttons);
        EXPECT_EQ(x, c.stickX);
        EXPECT_EQ(y, c.stickY);
    }
    SessionSettings settings;
    settings.mouseSensitivity = 2.0;
    settings.invertPitch = true;
    StartFlight(settings);
    // With sensitivity 2, x = 0.5 becomes a full deflection, 320. y = 0.25 becomes 0.5 and is then
    // inverted to -0.5, giving 120 - 50 = 70.
    input::PadStick(0, 0.5, 0.25);
    int32_t x = 0, y = 0, buttons = 0;
    input::MouseState(x, y, buttons);
    EXPECT_EQ(x, 320) << "the pad's stick, twice as far: the edge";
    EXPECT_EQ(y, 70) << "and pulled back: up";
}

// The stick reaches as far right of the neutral aim as left, whatever moves it.
TEST(InputStick, TheReachIsTheSameOnBothSides) {
    StartFlight();
    int32_t x = 0, y = 0, buttons = 0;
    input::StickMotion(-10000, 0);
    input::MouseState(x, y, buttons);
    // Measures the left reach from a mouse motion clamped at the edge, then requires the same
    // distance on the right and from a full pad deflection on each side.
    const int32_t left = kStickCentreX - x;
    input::StickMotion(20000, 0);
    input::MouseState(x, y, buttons);
    EXPECT_EQ(left, 160);
    EXPECT_EQ(x - kStickCentreX, left);
    input::PadStick(0, -1.0, 0);
    input::MouseState(x, y, buttons);
    EXPECT_EQ(kStickCentreX - x, left);
    input::PadStick(0, 1.0, 0);
    input::MouseState(x, y, buttons);
    EXPECT_EQ(x - kStickCentreX, left);
}

struct DeflectionCase {
    double x, y;
    int32_t stickX, stickY;
};

TEST(VirtualStick, FullDeflectionReachesTheEdgeOnEachSide) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    // A deflection maps to 160 + 160x and 120 + 100y. For example, (0.5, -0.5) gives (240, 70).
    // Values beyond ±1 clamp to the edge, and NaN leaves the stick at the neutral aim.
    const DeflectionCase cases[] = {
        {.x = 0, .y = 0, .stickX = 160, .stickY = 120},
        {.x = -1, .y = -1, .stickX = 0, .stickY = 20},
        {.x = 1, .y = 1, .stickX = 320, .stickY = 220},
        {.x = 0.5, .y = -0.5, .stickX = 240, .stickY = 70},
        {.x = -0.5, .y = 0.5, .stickX = 80, .stickY = 170},
        {.x = 7, .y = -7, .stickX = 320, .stickY = 20},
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

struct PauseCase {
    const char* name;
    input::Screen screen;
    bool keyPauses;
    bool focusPauses;
};

// P and Pause toggle only in flight. A lost focus pauses only in flight, but it releases the mouse
// buttons on every screen.
TEST(InputPause, OnlyAFlightPauses) {
    const PauseCase cases[] = {
        {"flight", input::Screen::Flight, true, true},
        {"end screen", input::Screen::EndScreen, false, false},
        {"summary", input::Screen::Summary, false, false},
    };
    for (const PauseCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (Key key : {Key::P, Key::Pause}) {
            StartFlight();
            input::SetScreen(c.screen);
            input::KeyDown(key, false);
            EXPECT_EQ(input::Paused(), c.keyPauses);
            input::KeyUp(key);
            // The key is released first, so the second KeyDown counts as a new press rather than a
            // repeat.
            input::KeyDown(key, false);
            EXPECT_FALSE(input::Paused()) << "the second press resumes";
        }
        StartFlight();
        input::SetScreen(c.screen);
        input::MouseButton(1, true);
        input::FocusLost();
        EXPECT_EQ(input::Paused(), c.focusPauses);
        int32_t x = 0, y = 0, buttons = 0;
        input::MouseState(x, y, buttons);
        EXPECT_EQ(buttons, 0) << "a lost focus lets go of the buttons";
    }
    StartFlight();
    // The pad's Start pauses the game, and while paused WantsPointerCaptured(true) is false. Even
    // unpaused, WantsPointerCaptured(false) returns false.
    input::PadButtonChanged(0, input::PadButton::Start, true);
    EXPECT_TRUE(input::Paused()) << "the pad's Start";
    EXPECT_FALSE(input::WantsPointerCaptured(true)) << "a paused game frees the mouse";
    input::StartGame();
    EXPECT_FALSE(input::Paused()) << "a new game starts unpaused";
    EXPECT_TRUE(input::WantsPointerCaptured(true));
    EXPECT_FALSE(input::WantsPointerCaptured(false));
}

struct MenuCase {
    Key key;
    MenuChoice choice;
};

TEST(InputMenu, TheSummarysKeysChooseThereOnly) {
    // Enter and the number pad's Enter choose a new world, R the same world, and Escape quit.
    // Space and P choose nothing.
    const MenuCase cases[] = {
        {Key::Enter, MenuChoice::FlyNewWorld}, {Key::NumpadEnter, MenuChoice::FlyNewWorld},
        {Key::R, MenuChoice::FlySameWorld},    {Key::Escape, MenuChoice::Quit},
        {Key::Space, MenuChoice::None},        {Key::P, MenuChoice::None},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(KeyName(c.key));
        StartFlight();
        input::KeyDown(c.key, false);
        EXPECT_EQ(input::TakeMenuChoice(), MenuChoice::None) << "in flight";
        input::KeyUp(c.key);
        input::SetScreen(input::Screen::Summary);
        input::KeyDown(c.key, false);
        EXPECT_EQ(input::TakeMenuChoice(), c.choice);
        EXPECT_EQ(input::TakeMenuChoice(), MenuChoice::None) << "taken once";
        // P on the summary neither chooses anything nor pauses the game.
        EXPECT_FALSE(input::Paused());
    }
    StartFlight();
    // A choice coming from outside the keys is dropped in flight and taken on the summary, just
    // like the keys.
    input::MenuChosen(MenuChoice::FlyNewWorld);
    EXPECT_EQ(input::TakeMenuChoice(), MenuChoice::None) << "the page's button, in flight";
    input::SetScreen(input::Screen::Summary);
    input::MenuChosen(MenuChoice::FlyNewWorld);
    EXPECT_EQ(input::TakeMenuChoice(), MenuChoice::FlyNewWorld);
}

// Every loop starts with mute off. One press turns it on and a second press, after a release,
// turns it off, whichever screen is up.
TEST(InputMute, MTogglesTheOneMuteSettingOnEveryScreen) {
    for (input::Screen screen :
         {input::Screen::Flight, input::Screen::EndScreen, input::Screen::Summary}) {
        StartFlight();
        input::SetScreen(screen);
        input::KeyDown(Key::M, false);
        EXPECT_TRUE(Settings().mute);
        input::KeyUp(Key::M);
        input::KeyDown(Key::M, false);
        EXPECT_FALSE(Settings().mute);
    }
}

TEST(InputQuit, AQuitLeavesTheFlightAndEndsTheSpin) {
    StartFlight();
    EXPECT_FALSE(input::GameKeyDown(kVkEscape));
    EXPECT_FALSE(input::KeyPressed());
    // A close request makes the game read Escape as down, makes KeyPressed true and releases the
    // pointer, all from a single call.
    input::CloseRequested();
    EXPECT_TRUE(input::QuitRequested());
    EXPECT_TRUE(input::GameKeyDown(kVkEscape)) << "the game reads Escape down";
    EXPECT_TRUE(input::KeyPressed()) << "the victory spin ends";
    EXPECT_FALSE(input::WantsPointerCaptured(true));
}

TEST(InputKeys, WhatABackendKeepsFromItsHost) {
    // UsesKey tells which keys are kept from the host. The answer depends on the screen: Space is
    // used in flight but not on the summary, where Enter is.
    StartFlight();
    EXPECT_TRUE(input::UsesKey(Key::Space));
    EXPECT_TRUE(input::UsesKey(Key::P));
    EXPECT_FALSE(input::UsesKey(Key::F12)) << "the host's own";
    EXPECT_FALSE(input::UsesKey(Key::Tab));
    input::SetScreen(input::Screen::Summary);
    EXPECT_TRUE(input::UsesKey(Key::Enter));
    EXPECT_FALSE(input::UsesKey(Key::Space));
}

// The time controls and the demo player's keys come to the front end as requests,
// in the order pressed; the player's keys steer the player only while a demo is
// shown, and are the game's in flight.
TEST(InputRequests, TimeAndPlayerKeysAreRequestsOnTheirScreensOnly) {
    StartFlight();
    // F5, ArrowRight, F9 and Backspace are pressed in that order. ArrowRight makes no request, so
    // the queue gives QuickSave, QuickLoad and Rewind, and then Action::Count once it is empty.
    for (Key key : {Key::F5, Key::ArrowRight, Key::F9, Key::Backspace})
        input::KeyDown(key, false);
    EXPECT_EQ(input::TakeRequest(), input::Action::QuickSave);
    EXPECT_EQ(input::TakeRequest(), input::Action::QuickLoad);
    EXPECT_EQ(input::TakeRequest(), input::Action::Rewind);
    EXPECT_EQ(input::TakeRequest(), input::Action::Count);
    // Rewind stays held while Backspace is down and stops when it is released. A request, by
    // contrast, is taken once.
    EXPECT_TRUE(input::ActionHeld(input::Action::Rewind));
    EXPECT_TRUE(input::GameKeyDown(kVkRight)) << "Right steers in flight";
    input::KeyUp(Key::Backspace);
    EXPECT_FALSE(input::ActionHeld(input::Action::Rewind));
    input::PadButtonChanged(0, input::PadButton::DpadLeft, true);
    EXPECT_EQ(input::TakeRequest(), input::Action::Rewind);
    EXPECT_TRUE(input::ActionHeld(input::Action::Rewind)) << "the pad's button rewinds too";

    input::SetScreen(input::Screen::Replay);
    // On the replay screen, Space, Period, Digit7 and T become player requests, while F5 becomes
    // none.
    for (Key key : {Key::Space, Key::Period, Key::Digit7, Key::T, Key::F5})
        input::KeyDown(key, false);
    EXPECT_EQ(input::TakeRequest(), input::Action::PlayerPause);
    EXPECT_EQ(input::TakeRequest(), input::Action::StepAhead);
    EXPECT_EQ(input::TakeRequest(), input::Action::JumpTo70);
    EXPECT_EQ(input::TakeRequest(), input::Action::TakeOver);
    EXPECT_EQ(input::TakeRequest(), input::Action::Count) << "F5 saves in flight only";
    EXPECT_FALSE(input::Paused()) << "the player's pause is its own";
    EXPECT_TRUE(input::UsesKey(Key::ArrowLeft));
}

// Taking over a demo: the keys held were the player's controls; each counts as up
// until let go, and no press from before reaches the game.
TEST(InputRequests, KeysHeldAtATakeOverCountAsUpUntilLetGo) {
    StartFlight();
    input::SetScreen(input::Screen::Replay);
    // A is held and H is tapped while the replay is up. After the switch to flight and
    // IgnoreHeldKeys, neither one reaches the game.
    input::KeyDown(Key::A, false);
    input::KeyDown(Key::H, false);
    input::KeyUp(Key::H);
    input::SetScreen(input::Screen::Flight);
    input::IgnoreHeldKeys();
    EXPECT_FALSE(input::GameKeyDown(kVkA));
    EXPECT_FALSE(input::GameKeyDown(kVkH)) << "the press of H before the take-over";
    input::KeyDown(Key::A, true);
    EXPECT_FALSE(input::GameKeyDown(kVkA)) << "held on, repeating";
    input::KeyUp(Key::A);
    input::KeyDown(Key::A, false);
    EXPECT_TRUE(input::GameKeyDown(kVkA)) << "pressed anew";
}

TEST(InputBindings, AKeyDoesWhatItIsBoundTo) {
    StartFlight(ClassicKeys());
    input::Bindings moved = input::DefaultBindings();
    // H's first key becomes Tab, and the second key of the Pause action becomes Backquote. P, the
    // first key, still pauses, and Pause, which was the second key, no longer does.
    moved.gameKeys[GameKeyIndex(kVkH)].keys[0] = Key::Tab;
    moved.actions[static_cast<int>(input::Action::Pause)].keys[1] = Key::Backquote;
    input::SetBindings(moved);
    input::KeyDown(Key::H, false);
    EXPECT_FALSE(input::GameKeyDown(kVkH)) << "the old key no longer";
    input::KeyDown(Key::Tab, false);
    EXPECT_TRUE(input::GameKeyDown(kVkH)) << "the new key reads as H";
    EXPECT_EQ(input::KeyBufferCount(), 1) << "the buffer takes keys by their place: H, not Tab";
    input::KeyDown(Key::Backquote, false);
    EXPECT_TRUE(input::Paused());
    EXPECT_EQ(input::KeyBufferCount(), 1) << "nor a front-end key";
    input::KeyDown(Key::P, false);
    EXPECT_FALSE(input::Paused()) << "the action's other key still works";
    input::KeyDown(Key::Pause, false);
    EXPECT_FALSE(input::Paused()) << "the key it replaced no longer";
    input::SetBindings(input::DefaultBindings());
}

TEST(InputBindings, APadsButtonsDoWhatTheyAreBoundTo) {
    StartFlight(ClassicKeys());
    input::Bindings moved = input::DefaultBindings();
    // A pad entry pairs a game key with an action. Y gets C with no action (Count), and X gets no
    // game key (0) with Pause.
    moved.pad[static_cast<int>(input::PadButton::Y)] = {kVkC, input::Action::Count};
    moved.pad[static_cast<int>(input::PadButton::X)] = {0, input::Action::Pause};
    input::SetBindings(moved);
    input::PadButtonChanged(0, input::PadButton::Y, true);
    EXPECT_TRUE(input::GameKeyDown(kVkC));
    EXPECT_FALSE(input::GameKeyDown(kVkH)) << "Y no longer shows the map";
    input::PadButtonChanged(0, input::PadButton::X, true);
    EXPECT_TRUE(input::Paused());
    input::SetBindings(input::DefaultBindings());
}

// The front end's own screens, answered here by a responder that notes what it is
// told and leaves on Escape.
struct ScreenLog {
    std::vector<ScreenEvent::Kind> kinds;
    std::vector<Key> keys;
};
// The log is global because the responder is a plain function with no state of its own. SetUp
// clears it before each test.
ScreenLog screenLog;

// Records every event, and for key events also the key. Returning false for M, F1 and O lets those
// keys do what they do anywhere, while every other key stays with the screen.
bool NoteScreenEvent(const ScreenEvent& event) {
    screenLog.kinds.push_back(event.kind);
    if (event.kind != ScreenEvent::Kind::Key) return true;
    screenLog.keys.push_back(event.key);
    // Escape closes the front screen from inside the responder, so the Closed event is logged
    // before this call returns.
    if (event.key == Key::Escape) CloseFrontScreen();
    // M, F1 and O are left to do what they do anywhere.
    return event.key != Key::M && event.key != Key::F1 && event.key != Key::O;
}

class InputScreens : public ::testing::Test {
protected:
    void SetUp() override {
        StartFlight();
        screenLog = {};
        input::SetScreenResponder(NoteScreenEvent);
    }
    // Clearing the responder keeps this fixture's screens from answering in tests that run later.
    void TearDown() override { input::SetScreenResponder(nullptr); }

    static void Press(Key key) {
        input::KeyDown(key, false);
        input::KeyUp(key);
    }
};

TEST_F(InputScreens, HelpInFlightPausesTakesTheKeysAndGoesBackToFlying) {
    // A is held from before F1, and it must still read as held once the help is closed.
    input::KeyDown(Key::A, false);  // the throttle, held through the help
    Press(Key::F1);
    EXPECT_EQ(input::CurrentScreen(), input::Screen::Help);
    EXPECT_TRUE(input::Paused()) << "the help pauses";
    EXPECT_FALSE(input::WantsPointerCaptured(true));
    const int buffered = input::KeyBufferCount();
    Press(Key::H);
    Press(Key::Space);
    EXPECT_FALSE(input::GameKeyDown(kVkH)) << "the help's keys never reach the game";
    EXPECT_FALSE(input::GameKeyDown(kVkSpace));
    EXPECT_EQ(input::KeyBufferCount(), buffered) << "nor its keyboard buffer";
    Press(Key::M);
    EXPECT_TRUE(Settings().mute) << "a key the screen leaves does what it does anywhere";
    input::KeyDown(Key::Escape, false);
    EXPECT_EQ(input::CurrentScreen(), input::Screen::Flight);
    EXPECT_FALSE(input::Paused()) << "back to flying";
    // The Escape that closed the help is consumed by the screen. The game never reads it, and it
    // queues no stop request.
    EXPECT_FALSE(input::GameKeyDown(kVkEscape)) << "the Escape that left the help ends nothing";
    EXPECT_FALSE(input::TakeStopRequest());
    EXPECT_TRUE(input::GameKeyDown(kVkA)) << "a key held through it is still held";
    const std::vector<Key> told = {Key::H, Key::Space, Key::M, Key::Escape};
    // The responder was told every key pressed while the help was up, including M, which it then
    // passed on. The first event is Opened and the last is Closed.
    EXPECT_EQ(screenLog.keys, told);
    EXPECT_EQ(screenLog.kinds.front(), ScreenEvent::Kind::Opened);
    EXPECT_EQ(screenLog.kinds.back(), ScreenEvent::Kind::Closed);
}

struct OpenCase {
    const char* name;
    bool paused;
    input::Screen screen;
    Key key;
    input::Screen opens;  // Flight (or the screen it was on): nothing opens
};

// F1 opens the help in flight, paused or not, and on the summary, but not on the end screen. O
// opens the settings only when paused or on the summary. A second press of the same key closes the
// screen and restores the paused state.
TEST_F(InputScreens, TheHelpOpensInFlightOnPauseAndOnTheSummaryTheSettingsOnPauseAndTheSummary) {
    using input::Screen;
    const OpenCase cases[] = {
        {"help in flight", false, Screen::Flight, Key::F1, Screen::Help},
        {"help on pause", true, Screen::Flight, Key::F1, Screen::Help},
        {"help on the summary", false, Screen::Summary, Key::F1, Screen::Help},
        {"no help in the end screen", false, Screen::EndScreen, Key::F1, Screen::EndScreen},
        {"no settings in flight", false, Screen::Flight, Key::O, Screen::Flight},
        {"settings on pause", true, Screen::Flight, Key::O, Screen::Settings},
        {"settings on the summary", false, Screen::Summary, Key::O, Screen::Settings},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartFlight();
        input::SetScreen(c.screen);
        if (c.paused) input::SetPaused(true);
        Press(c.key);
        EXPECT_EQ(input::CurrentScreen(), c.opens);
        // When nothing opened, there is nothing to close, so the second press is skipped.
        if (c.opens == c.screen) continue;
        Press(c.key);
        EXPECT_EQ(input::CurrentScreen(), c.screen) << "its own key closes it";
        EXPECT_EQ(input::Paused(), c.paused) << "as it was";
    }
}

TEST_F(InputScreens, TheSummarysKeysWaitWhileTheHelpIsUp) {
    input::SetScreen(input::Screen::Summary);
    Press(Key::F1);
    // While the help is up, both Enter and the menu button are held back. Once Escape closes the
    // help, Enter chooses a new world.
    Press(Key::Enter);
    EXPECT_EQ(input::TakeMenuChoice(), MenuChoice::None);
    input::MenuChosen(MenuChoice::FlyNewWorld);
    EXPECT_EQ(input::TakeMenuChoice(), MenuChoice::None) << "nor the page's button";
    Press(Key::Escape);
    EXPECT_EQ(input::CurrentScreen(), input::Screen::Summary);
    Press(Key::Enter);
    EXPECT_EQ(input::TakeMenuChoice(), MenuChoice::FlyNewWorld);
}

TEST_F(InputScreens, ANewGameOrAQuitClosesTheScreen) {
    Press(Key::F1);
    // StartGame closes the open help, unpauses and logs Closed. Moving from the summary to flight
    // also closes the settings.
    input::StartGame();
    EXPECT_EQ(input::CurrentScreen(), input::Screen::Flight);
    EXPECT_FALSE(input::Paused());
    EXPECT_EQ(screenLog.kinds.back(), ScreenEvent::Kind::Closed);
    input::SetScreen(input::Screen::Summary);
    Press(Key::O);
    input::SetScreen(input::Screen::Flight);
    EXPECT_EQ(input::CurrentScreen(), input::Screen::Flight);
    EXPECT_EQ(screenLog.kinds.back(), ScreenEvent::Kind::Closed);
}

// The same through the game's frames: one press, one toggle whatever the hold.
class OnePressTest : public ::testing::Test {
protected:
    void StartGame(bool classic) {
        headless::Reset();
        SessionSettings settings;
        settings.classicKeys = classic;
        ConfigureSession(settings);
        // A fixed seed and the mouse at (160, 120) make every run of InitGame and RunFrame start
        // alike.
        headless::SetSeed(3);
        headless::SetMouse(160, 120, 0);
        InitGame(game);
    }

    // Holds the key for a number of frames, then lets go for two more.
    void Press(int virtualKey, int frames) {
        // The key is held for the given number of frames, then two frames run with it released, so
        // any press still pending is handled.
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
    // The classic flag toggles once in every frame the key is held. With a start of 0, 1 frame
    // gives 1, 2 frames give 0 and 5 frames give 1: the parity of the hold.
    uint8_t classicAfter;  // the flag after one hold in classic mode (starting from 0)
};

TEST_F(OnePressTest, APressTogglesOnceHoweverLongItLasts) {
    const HoldCase cases[] = {
        {.frames = 1, .classicAfter = 1},
        {.frames = 2, .classicAfter = 0},
        {.frames = 5, .classicAfter = 1},
    };
    for (const HoldCase& c : cases) {
        SCOPED_TRACE(c.frames);
        StartGame(false);
        // In the default mode, H, C and Return each toggle exactly once however many frames they
        // are held. A second press of H puts the map back.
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

TEST_F(OnePressTest, OtherKeysActInEveryFrameTheyAreDown) {
    StartGame(false);
    // A held for 4 frames leaves speed at 700, and E held for 3 frames leaves lockRange at 1600.
    // Both act in every frame they are down.
    Press(kVkA, 4);
    EXPECT_EQ(game.speed, 700);
    Press(kVkE, 3);
    EXPECT_EQ(game.lockRange, 1600);
}

}  // namespace
