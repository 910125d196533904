// The one input layer: what the player does with the keyboard, the mouse, a game
// controller and the window, turned into what the game reads (GetAsyncKeyState,
// GetMouseState, KeyPressed) and into what the front end acts on (pause, mute,
// the summary's choices, a request to quit). Each backend only translates its
// native events into the calls below; the window, the browser and the headless
// backend share everything else.
//
// What the player gets beyond the game's own reads:
// - one press, one toggle: Enter, H and C are reported down in exactly one frame
//   per press (unless the classic keys are asked for);
// - the mouse as a stick: a virtual pointer that starts at the neutral aim and
//   moves with the mouse's motion (unless the classic mouse is asked for);
// - the front end's keys, which never reach the game or its keyboard buffer:
//   P or Pause pauses, R recentres the stick, M mutes, F11 and F12 go to the
//   backend, Backspace held rewinds, F5 and F9 save and load the flight; on the
//   summary Enter, R and Escape choose; the demo player has keys of its own.
#pragma once

#include <cstdint>

#include "platform/keys.h"
#include "platform/session.h"

namespace input {

// What is on the screen decides what the keys do there. Replay: a demo being
// shown by the demo player, whose keys steer the player, not the game.
enum class Screen { Flight, EndScreen, Summary, Replay };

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
struct Bindings {
    ActionBinding actions[kActionCount];     // in the order of Action
    GameKeyBinding gameKeys[kGameKeyCount];  // in the order of kGameKeys
};

// The keys as the game always had them, and the front end's: P or Pause, R, M, F11,
// F12, Backspace, F5, F9; on the summary Enter, R and Escape; the number pad's
// Enter is Enter too. The demo player: P or Space, the arrows, comma and period,
// Home, End, N, B, T and the digits.
const Bindings& DefaultBindings();
const Bindings& CurrentBindings();
void SetBindings(const Bindings& bindings);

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
    DpadLeft,  // held: rewinds, as Backspace does
    Count,
};
constexpr int kMostPads = 4;

// ---- Events: what the backends report ----------------------------------------

// A key went down (repeat: held down, the keyboard repeating it) or up.
void KeyDown(Key key, bool repeat);
void KeyUp(Key key);
// The desktop pointer's place, in the game's window units (640x400): the stick
// with the classic mouse.
void PointerAt(int32_t x, int32_t y);
// The stick put at a place, in window units: a pointer that steers while it is
// not captured (the browser's before its click, the headless backend's mouse).
void StickAt(int32_t x, int32_t y);
// The captured mouse moved by this much, in window units.
void StickMotion(int32_t dx, int32_t dy);
// A mouse button, by its bit: 1 left, 2 right, 4 middle.
void MouseButton(int32_t bit, bool down);
// A pad's button, its stick's deflection (-1 to 1 each way, 0 at rest), and the
// pad unplugged (whatever it held is let go).
void PadButtonChanged(int pad, PadButton button, bool down);
void PadStick(int pad, double x, double y);
void PadGone(int pad);
// The window or page lost the keyboard (or was minimised, or hidden).
void FocusLost();
// The player asked to close the window: the program ends after the frame in progress.
void CloseRequested();
// A choice made on the summary with something other than a key (the page's button).
void MenuChosen(MenuChoice choice);

// ---- The front end's state ---------------------------------------------------

// A new game starts: every key and button up, the keyboard buffer empty, the stick
// at the neutral aim, not paused, the flight on screen.
void StartGame();
void SetScreen(Screen screen);
Screen CurrentScreen();
// P, Pause, the pad's Start or a lost focus pause a flight; the game stands still
// between two frames until the player resumes.
bool Paused();
void SetPaused(bool paused);
bool QuitRequested();
// The summary's choice since the last call, or None.
MenuChoice TakeMenuChoice();
// Whether Escape went down since the last call: a demo being shown stops.
bool TakeStopRequest();
// The next action the front end is asked for between frames (saving, loading,
// rewinding, the demo player's), in the order asked, or Action::Count. Actions
// that act at once (pause, mute ...) never come here.
Action TakeRequest();
// Drops every request not yet taken.
void ClearRequests();
// Whether a key bound to the action (or the pad's button for it) is held now.
bool ActionHeld(Action action);
// Whether the captured mouse should be the stick now: the game flying, not
// paused, with the keyboard focus, and no classic mouse.
bool WantsPointerCaptured(bool focused);
// Whether the front end or the game uses this key on the current screen, so that
// a backend keeps the key from the host (the browser's page) while a game runs.
bool UsesKey(Key key);

// ---- After a jump in time ------------------------------------------------------

// The stick put at a place (where the game last read the mouse), inside its reach.
void PutStick(int32_t x, int32_t y);
// Keys held now count as up until released, and no press made so far reaches the
// game: the player's keys were the demo player's until now.
void IgnoreHeldKeys();
// The one-press state of the fourteen game keys, bit i for kGameKeys[i]: presses
// not yet reported, and keys down when last noted.
void SaveOnePress(uint16_t& pending, uint16_t& noted);
// Puts saved presses back for the next frame; a key counts as noted down only if
// it is held now, so no later press of the player's is lost.
void RestoreOnePress(uint16_t pending, uint16_t noted);
void SetKeyBufferCount(int count);

// ---- What the game reads -----------------------------------------------------

bool GameKeyDown(int virtualKey);  // consumes a pending one-press toggle
void MouseState(int32_t& x, int32_t& y, int32_t& buttons);
bool KeyPressed();
void FlushKeyBuffer();
int KeyBufferCount();
// A key entered the keyboard buffer without a key press of this layer's (the
// headless backend's own typing).
void TypeKey();
uint32_t TypedKeyCount();  // keys that ever entered the keyboard buffer, for the input tape

// ---- Helpers for the backends ------------------------------------------------

// A position within a picture that starts at `start` and spans `extent` pixels,
// in `units` of the game's window units, clamped to 0..units-1.
int32_t ToWindowUnits(int64_t position, int64_t start, int64_t extent, int32_t units);

// Whether key presses fill the keyboard buffer (the headless backend fills it
// itself, so that a test decides exactly what it holds).
void KeysFillBuffer(bool fill);

// Forgets everything but the settings: as at the program's start.
void Reset();

}  // namespace input
