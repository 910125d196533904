// Services for the program's modes (play, record, play back, export): the
// window's settings, the seed, the picture on display, overlays and the menu
// keys of the summary. The game's steps never call these; they see only
// platform.h.
#pragma once

#include <cstdint>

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
    bool mute = false;          // the sound starts off (M toggles it)
    bool gamepads = true;       // game controllers and joysticks steer and fire too
    int32_t volume = 100;       // percent
};

// Called once, before the first InitGraph.
void ConfigureSession(const SessionSettings& settings);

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

// Whether the player pressed Escape since the last call: a demo being shown stops.
bool StopRequested();

// The keys of the summary after a game.
enum class MenuKey { Enter, R, Escape };

// Waits for Enter, R or Escape, keeping the window answering meanwhile; closing
// the window ends the program.
MenuKey WaitForMenuKey();

// The front end says when an end screen starts and stops drawing on the page on
// display. A backend that must hand control back to its host now and then (the
// browser's) does so under those writes, and only then.
void SetEndScreenRunning(bool running);

// Calls onWrites with the page on display after every so many writes to it (the
// end screens draw there), or stops calling (nullptr). For recording the end
// screens as pictures.
using VisibleWritesObserver = void (*)(const uint8_t* page, void* context);
void WatchVisibleWrites(uint32_t everyWrites, VisibleWritesObserver onWrites, void* context);
