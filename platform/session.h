// Services for the program's modes (play, record, play back, export): the
// settings, the display, the seed, the picture on display, overlays, the pause
// between frames, the summary's choice and the player's request to quit. The
// game's steps never call these; they see only platform.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/overlay.h"

struct SessionSettings {
    bool windowless = false;  // no window and no frame pauses: a demo timed or exported
    bool fullscreen = false;
    int32_t windowWidth = 2 * kScreenWidth;  // the window's first size
    int32_t windowHeight = 2 * kScreenHeight;
    bool integerScale = false;  // the picture only at whole multiples of 320x200
    bool classicKeys = false;   // every key reported as it is, toggles too
    bool classicMouse = false;  // the desktop pointer's position is the stick
    bool verbose = false;       // one line on standard error for what is worth knowing
    bool mute = false;          // the sound is off (M toggles it)
    bool gamepads = true;       // game controllers and joysticks steer and fire too
    int32_t volume = 100;       // percent
    // The melt's busy-wait paces the curtain for the eye. A replay that only checks a
    // flight (the score server's verification) skips it: it changes no picture.
    bool paceEndScreen = true;
};

// The settings of this run: their one home. Configured before the display opens;
// the player changes some of them while playing (mute).
void ConfigureSession(const SessionSettings& settings);
const SessionSettings& Settings();
// Mutes or unmutes the sound (the M key does too).
void SetMuted(bool muted);

// Opens the window (nothing for a windowless session), once, before the first
// game. False, with one line's reason in error, when it cannot be opened.
bool OpenDisplay(std::string& error);

// Whether the host asks for a world (the browser page's address, ?seed=N), and
// which; the window's command line says it instead.
bool SeedAskedByHost(uint32_t& seed);

// Whether the host asks to show a demo instead of flying (the browser page's address,
// ?demo=URL, which the page fetched before the program started), and its bytes; false
// with a one-line reason in error when it asked but the demo could not be had.
bool DemoAskedByHost(std::vector<uint8_t>& bytes, std::string& error);

// The next Randomize seeds from this number instead of the clock.
void UseSeed(uint32_t seed);
// The next Randomize seeds from the clock again.
void UseClockSeed();
// The seed of the last Randomize, so that any game can be flown again.
uint32_t SeedInUse();

// The 320x200 colour bytes of the page on display, row by row.
const uint8_t* ShownPage();

// Puts an overlay over the picture on display, or removes it (nullptr). The
// overlay must stay valid while shown.
void ShowOverlay(const Overlay* overlay);

// Between two frames: while the player has the game paused, waits (the window
// answering), until resumed or asked to quit.
void WaitWhilePaused();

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
