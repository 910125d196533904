// The demo modes: recording a flight, showing one, timing one and turning one
// into an animated GIF. Each returns the program's exit status: 0 done, 2 a
// file that cannot be read or written, 3 a demo that no longer plays as it was
// recorded. Called by main.
#pragma once

#include <cstdint>
#include <string>

#include "demo/demo_format.h"
#include "frontend/options.h"
#include "game/game_state.h"

int RecordDemo(const Options& options);
int PlayDemo(const Options& options);
int TimeDemo(const Options& options);
int ExportDemoGif(const Options& options);

// What playing a demo came to.
struct DemoOutcome {
    bool outOfStep;           // a checkpoint did not match
    uint32_t outOfStepFrame;  // the frame whose checkpoint did not match
    bool stopped;             // the player pressed Escape
    uint32_t framesPlayed;
    uint64_t frameLoopNanoseconds;  // RunFrame alone
    uint64_t endScreenNanoseconds;
    uint64_t finalPictureHash;  // the picture on display at the end
};

// Called after every frame and, through WatchVisibleWrites, during the end screen.
using DemoPictureObserver = void (*)(const uint8_t* page, bool endScreen, void* context);

// Plays a loaded demo on whatever backend is linked and the settings already
// configured, comparing every checkpoint. Called by the modes above and tests.
DemoOutcome RunDemo(const Demo& demo, bool stopOnEscape, DemoPictureObserver observer,
                    void* context);

// Called before each frame of a recording (frame counts from 1) and with frame 0
// before the end screen; the corpus tool steers through it.
using FrameHook = void (*)(const GameState& game, uint32_t frame, void* context);

struct RecordOutcome {
    uint32_t frames;
    bool recording;  // every frame reached the file and it was finished
};

// Creates the recording for the game just started (its seed is in use). False,
// with one line on standard error, when the file cannot be created.
bool OpenRecording(DemoWriter& writer, const std::string& path, bool force);

// Plays the started game to its end screen, recording each frame and its
// checkpoints, then finishes the file. Called by RecordDemo and the corpus tool.
RecordOutcome RecordGame(GameState& game, DemoWriter& writer, FrameHook beforeFrame, void* context);

// The line that reports a demo out of step.
std::string OutOfStepLine(const Demo& demo, uint32_t frame);
