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
//   backend, F1 shows the help and O the settings, Backspace held rewinds, F5 and
//   F9 save and load the flight; on the summary Enter, R and Escape choose; the
//   demo player has keys of its own;
// - the front end's own screens (help, settings): while one is up the game stands
//   paused and the keys go to the screen's responder, ahead of everything else.
#pragma once

#include <cstdint>

#include "platform/bindings.h"
#include "platform/keys.h"
#include "platform/session.h"

namespace input {

// What is on the screen decides what the keys do there. Replay: a demo being
// shown by the demo player, whose keys steer the player, not the game.
enum class Screen { Flight, EndScreen, Summary, Help, Settings, Replay };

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

// ---- The front end's own screens ---------------------------------------------

// The front end's answer to what happens on its screens (SetScreenResponder).
void SetScreenResponder(ScreenResponder responder);
// Opens the help or the settings over the flight (paused meanwhile) or the
// summary, as their keys do; the responder is told.
void OpenScreen(Screen screen);
// The screen on top is done: back to what was under it, the flight going on if
// it was flying when the screen opened. The responder is told.
void CloseScreen();

}  // namespace input
