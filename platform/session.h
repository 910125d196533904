// Services for the program's modes (play, record, play back, export): the
// settings, the display, the seed, the picture on display, overlays, the pause
// between frames, the summary's choice and the player's request to quit. The
// game's steps never call these; they see only platform.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"
#include "platform/mt19937.h"
#include "platform/overlay.h"

// The language of the front end's own words (the summary, help, settings and
// messages); the game's pictures keep theirs.
enum class Language : uint8_t { Romanian, English };

struct SessionSettings {
    bool windowless = false;  // no window and no frame pauses: a demo timed or exported
    bool fullscreen = false;
    int32_t windowWidth = 2 * kScreenWidth;  // the window's first size
    int32_t windowHeight = 2 * kScreenHeight;
    bool integerScale = false;      // the picture only at whole multiples of 320x200
    bool classicKeys = false;       // every key reported as it is, toggles too
    bool classicMouse = false;      // the desktop pointer's position is the stick
    bool verbose = false;           // one line on standard error for what is worth knowing
    bool mute = false;              // the sound is off (M toggles it)
    bool gamepads = true;           // game controllers and joysticks steer and fire too
    int32_t volume = 100;           // percent
    double mouseSensitivity = 1.0;  // the captured mouse's motion times this, 0.25 to 4
    bool invertPitch = false;       // the mouse and the pad's stick pull up when pushed
    double padDeadZone = 0.12;      // of a pad stick's travel: a resting stick's drift
    Language language = Language::Romanian;
    int32_t rewindSeconds = 60;  // how far Backspace flies back, 0 to kMostRewindSeconds; 0: never
    std::string saveFile = {};   // where F5 saves the flight and F9 loads it from; "": the default
};
constexpr int32_t kMostRewindSeconds = 600;

// The settings of this run: their one home. Configured before the display opens;
// the player changes some of them while playing (mute).
void ConfigureSession(const SessionSettings& settings);
const SessionSettings& Settings();
// Mutes or unmutes the sound (the M key does too).
void SetMuted(bool muted);
// Changes the settings while the program runs (the settings screen): the sound,
// the window and the input layer follow at once. Whether it runs windowless, and
// its verbosity, stay.
void ChangeSettings(const SessionSettings& settings);

// Opens the window (nothing for a windowless session), once, before the first
// game. False, with one line's reason in error, when it cannot be opened.
bool OpenDisplay(std::string& error);

// Whether the host asks for a world (the browser page's address, ?seed=N), and
// which; the window's command line says it instead.
bool SeedAskedByHost(uint32_t& seed);

// The next Randomize seeds from this number instead of the clock.
void UseSeed(uint32_t seed);
// The next Randomize seeds from the clock again.
void UseClockSeed();
// The seed of the last Randomize, so that any game can be flown again.
uint32_t SeedInUse();
// The next Randomize only seeds from this number; the choice made with UseSeed or
// UseClockSeed holds again after it. For a state's world, replayed from its start.
void UseSeedOnce(uint32_t seed);
// What SeedInUse reports from now on: the world of a loaded state, or the world
// flown before a load that failed.
void SetSeedInUse(uint32_t seed);

// The 320x200 colour bytes of the page on display, row by row.
const uint8_t* ShownPage();

// Puts an overlay over the picture on display, or removes it (nullptr). The
// overlay must stay valid while shown.
void ShowOverlay(const Overlay* overlay);

// A short message over the picture for two seconds, one or two lines: it neither
// pauses the game nor frees the mouse, and is never part of the game's pages.
void ShowMessage(std::string_view first, std::string_view second = {});

// ---- The front end's own screens: the help page and the settings ----------------

enum class FrontScreen : uint8_t { Help, Settings };
// What happens on a front-end screen: it opened (over the flight, which then
// stands paused, or over the summary), a key went down on it, or it closed.
struct ScreenEvent {
    enum class Kind : uint8_t { Opened, Key, Closed };
    Kind kind;
    FrontScreen screen;
    Key key;  // for Kind::Key
};
// The front end's answer. It is called from inside the backends' event handling,
// so it answers at once and never waits: it draws (ShowScreenOverlay), changes
// settings, and says whether it took the key; a key it leaves does what it is
// bound to anywhere (M, F11, F12, and F1 or O, which close their screen).
using ScreenResponder = bool (*)(const ScreenEvent& event);
void SetScreenResponder(ScreenResponder responder);
// The front-end screen's picture, over the summary or the pause notice, or none.
void ShowScreenOverlay(const Overlay* overlay);
// The screen on top is done (the player left it): back to what was under it.
void CloseFrontScreen();

// Between two frames: while the player has the game paused, waits (the window
// answering), until resumed or asked to quit.
void WaitWhilePaused();
// Whether the player has the game paused.
bool GamePaused();

// Whether the player asked to close the window. The game loop acts on it after
// the frame in progress.
bool QuitRequested();

// After a request to quit: nothing more is shown or heard, and the frames and
// the end screen that finish a recording run at once.
void StopShowing();

// Whether the player pressed Escape since the last call: a demo being shown stops.
bool StopRequested();

// The summary's choices after a game.
enum class MenuChoice { None, FlyNewWorld, FlySameWorld, Quit };

// Waits for the player's choice on the summary (the window answering meanwhile).
// A request to quit is Quit.
MenuChoice WaitForMenuChoice();

// The front end says when an end screen starts and stops drawing on the page on
// display. A backend that must hand control back to its host now and then (the
// browser's) does so under those writes, and only then.
void SetEndScreenRunning(bool running);

// Calls onWrites with the page on display after every so many writes to it (the
// end screens draw there), or stops calling (nullptr). For recording the end
// screens as pictures.
using VisibleWritesObserver = void (*)(const uint8_t* page, void* context);
void WatchVisibleWrites(uint32_t everyWrites, VisibleWritesObserver onWrites, void* context);

// ---- Time: the platform between two frames --------------------------------

// What of the platform the game can read, besides the devices and the pages: with
// the game state it decides every following frame and picture. Plain numbers, so
// that it can be written to a file on one machine and read on another.
struct PlatformState {
    Mt19937 random;  // the random generator: its 624 words and its position
    uint8_t colour;  // the current drawing colour
    int16_t justifyHorizontal, justifyVertical;
    uint8_t activePage, visualPage;  // 0..3
    uint8_t keyBufferCount;          // keys waiting in the keyboard buffer, 0..64
    // The one-press state, bit i for kGameKeys[i]: presses the game has not yet
    // read, and keys down when last noted.
    uint16_t pendingPresses, notedKeys;
};

// Between two frames: the platform's part of a snapshot.
void SavePlatformState(PlatformState& state);

// Puts a saved state back. Every page is cleared: a frame draws its picture on a
// cleared page and never reads a page back, so the next frame draws all there is
// to see. The devices stay the player's: the keys held and the stick (see
// ResumeInputAfterJump). With presses (a state file's), the presses the game had
// not yet read when the state was saved reach the next frame, and a key noted
// down then counts as down only if it is held now, so no press is lost.
void RestorePlatformState(const PlatformState& state, bool presses);

// After a jump in time (a rewind, a seek, a loaded state, taking over a demo):
// the stick goes where the game last read the mouse, so the aim does not jump.
// With heldKeysUp, the keys held now count as up until released and no earlier
// press reaches the game (they were the demo player's keys).
void ResumeInputAfterJump(int32_t mouseX, int32_t mouseY, bool heldKeysUp);

// While silent, frames run without their pause, without showing a picture and
// without a sound: a seek runs the frames up to its target so.
void RunSilently(bool silent);

// Shows the page on display now, with the overlay: after silent frames.
void PresentPicture();

// Writes 320x200 colour bytes into the page on display: a picture saved before
// silent frames that ran elsewhere in time.
void PutShownPage(const uint8_t* pixels);

// Sleeps until the player does something or the time is up, the window answering
// meanwhile. Between frames: a paused flight, the demo player.
void WaitForPlayer(uint32_t milliseconds);

// What the player asked the front end for, to be done between frames.
enum class Request : uint8_t {
    None,
    Rewind,  // in flight (then held: RewindHeld)
    QuickSave,
    QuickLoad,
    PlayerPause,  // the demo player's
    PlayerBack,
    PlayerAhead,
    StepBack,
    StepAhead,
    Faster,
    Slower,
    FirstFrame,
    LastFrame,
    NextEvent,
    PreviousEvent,
    TakeOver,
    JumpTo0,  // JumpTo0 + n: to n * 10% of the demo
    JumpTo90 = JumpTo0 + 9,
};

// The next request, in the order asked, or None.
Request TakeRequest();
// Drops the requests not yet taken.
void ClearRequests();
// Whether the player holds the key (or the pad's button) that rewinds.
bool RewindHeld();

// The demo player is on screen (its keys are the player's, the mouse free), or the
// flight again.
void ShowReplay(bool replay);

// Reads the whole file of the quick slot (the saveFile setting, or the default
// place) into bytes, or writes it atomically (never half-written). False, with
// one line in error, when it cannot. Where says where the slot lies, for messages.
bool ReadQuickSlot(std::vector<uint8_t>& bytes, std::string& error);
bool WriteQuickSlot(const std::vector<uint8_t>& bytes, std::string& error);
std::string QuickSlotName();
