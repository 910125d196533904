// What each key and pad button does: the front end's actions and the game's
// fourteen keys, bound to keys by their place (platform/keys.h) and to a pad's
// buttons. The input layer reads through these bindings; the player's settings
// set them.
#pragma once

#include <cstdint>

#include "platform/keys.h"

namespace input {

// What the front end does for the player, each action bound to up to two keys.
enum class Action : uint8_t {
    Pause,         // in flight: pause and resume
    Recentre,      // in flight: the stick back to the neutral aim
    Mute,          // anywhere: sound off and on
    Fullscreen,    // anywhere: the window's
    Screenshot,    // anywhere: the picture on display as a PNG
    FlyNewWorld,   // on the summary
    FlySameWorld,  // on the summary
    Quit,          // on the summary
    Help,          // in flight, paused or not, and on the summary: the help page
    Settings,      // on pause and on the summary: the settings screen
    Rewind,        // in flight, held: back in time
    QuickSave,     // in flight: the flight to the quick slot
    QuickLoad,     // in flight: the flight from the quick slot
    PlayerPause,   // the demo player: pause and play
    PlayerBack,    // the demo player: 5 s back
    PlayerAhead,   // the demo player: 5 s ahead
    StepBack,      // the demo player, paused: one frame back
    StepAhead,     // the demo player, paused: one frame ahead
    Faster,        // the demo player: twice the speed, up to 16x
    Slower,        // the demo player: half the speed, down to 1/4x
    FirstFrame,    // the demo player
    LastFrame,     // the demo player: the last frame before the end screen
    NextEvent,     // the demo player: an enemy hit, the player hit, a missile fired
    PreviousEvent,
    TakeOver,  // the demo player: the player flies on from the frame shown
    JumpTo0,   // the demo player: to 0%, 10% ... 90% of the demo
    JumpTo10,
    JumpTo20,
    JumpTo30,
    JumpTo40,
    JumpTo50,
    JumpTo60,
    JumpTo70,
    JumpTo80,
    JumpTo90,
    Count,
};
constexpr int kActionCount = static_cast<int>(Action::Count);

// Where a binding counts. A key bound in flight or anywhere steers the program,
// never the game's keyboard buffer; the summary's and the demo player's keys are
// the game's elsewhere.
enum class Context : uint8_t { Flight, Summary, Anywhere, Replay };

// A game controller's buttons, by the places of a standard pad. A plain joystick's
// first two buttons are its triggers.
enum class PadButton : uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    LeftTrigger,
    RightTrigger,
    DpadLeft,
    Count,
};
constexpr int kMostPads = 4;
constexpr int kPadButtonCount = static_cast<int>(PadButton::Count);

constexpr int kKeysPerBinding = 2;
struct ActionBinding {
    Action action;
    Context context;
    Key keys[kKeysPerBinding];  // Key::None where unused
};
// One of the game's fourteen keys (by its virtual-key code), read from these keys.
struct GameKeyBinding {
    int virtualKey;
    Key keys[kKeysPerBinding];
};
// What a pad's button does: one of the game's keys (by its virtual-key code), or
// else a front-end action; nothing when neither.
struct PadBinding {
    int virtualKey;  // 0: none
    Action action;   // Action::Count: none
};
struct Bindings {
    ActionBinding actions[kActionCount];     // in the order of Action
    GameKeyBinding gameKeys[kGameKeyCount];  // in the order of kGameKeys
    PadBinding pad[kPadButtonCount];         // in the order of PadButton
};

// The keys as the game always had them, and the front end's: P or Pause, R, M, F11,
// F12, F1, O, Backspace, F5, F9; on the summary Enter, R and Escape; the number
// pad's Enter is Enter too. The demo player: P or Space, the arrows, comma and
// period, Home, End, N, B, T and the digits. A pad's buttons as the README lists
// them; D-pad left held rewinds.
const Bindings& DefaultBindings();
const Bindings& CurrentBindings();
void SetBindings(const Bindings& bindings);

}  // namespace input
