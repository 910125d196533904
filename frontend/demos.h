// The demo modes: recording a flight, showing one with the demo player's controls,
// timing one, turning one into an animated GIF, and one frame of one into a PNG.
// Each returns the program's exit status: 0 done, 1 no window, 2 a file that
// cannot be read or written (or a frame beyond the demo), 3 a demo that no longer
// plays as it was recorded. Called by main.
#pragma once

#include <cstdint>
#include <string>

#include "demo/demo_format.h"
#include "frontend/options.h"
#include "frontend/player.h"
#include "game/game_state.h"
#include "timeline/keyframes.h"

int RecordDemo(const Options& options);
int PlayDemo(const Options& options);
int TimeDemo(const Options& options);
int ExportDemoGif(const Options& options);
int ShootDemoFrame(const Options& options);

// What playing a demo came to.
struct DemoOutcome {
    bool outOfStep;           // a checkpoint did not match
    uint32_t outOfStepFrame;  // the frame whose checkpoint did not match
    bool stopped;             // the player pressed Escape, or asked to quit
    uint32_t framesPlayed;
    uint64_t frameLoopNanoseconds;  // RunFrame alone
    uint64_t endScreenNanoseconds;
    uint64_t finalPictureHash;  // the picture on display at the end
};

// Called after every frame and, through WatchVisibleWrites, during the end screen.
using DemoPictureObserver = void (*)(const uint8_t* page, bool endScreen, void* context);

// Plays a loaded demo through the game loop on whatever backend is linked and
// the settings already configured, comparing every checkpoint, straight through
// without the player's controls; with keyframes, takes them as the player does.
// Called by the modes above, the benchmarks and tests.
DemoOutcome RunDemo(const Demo& demo, bool stopOnEscape, DemoPictureObserver observer,
                    void* context, KeyframeStore* keyframes = nullptr);
