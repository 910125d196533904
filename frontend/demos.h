// The demo modes: recording a flight, showing one, timing one and turning one
// into an animated GIF. Each returns the program's exit status: 0 done, 1 no
// window, 2 a file that cannot be read or written, 3 a demo that no longer plays
// as it was recorded. Called by main.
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
    bool stopped;             // the player pressed Escape, or asked to quit
    uint32_t framesPlayed;
    uint64_t frameLoopNanoseconds;  // RunFrame alone
    uint64_t endScreenNanoseconds;
    uint64_t finalPictureHash;  // the picture on display at the end
};

// Called after every frame and, through WatchVisibleWrites, during the end screen.
using DemoPictureObserver = void (*)(const uint8_t* page, bool endScreen, void* context);

// Plays a loaded demo through the game loop on whatever backend is linked and
// the settings already configured, comparing every checkpoint. Called by the
// modes above and tests.
DemoOutcome RunDemo(const Demo& demo, bool stopOnEscape, DemoPictureObserver observer,
                    void* context);

// The game loop's hooks that record a flight: the file is created once the
// game's seed is known (before the first frame), every frame and checkpoint is
// written as it comes, and the file is finished after the end screen, also when
// the player quit (the flight then ends as one left with Escape). A recording
// that fails says so in one line and the flight goes on unrecorded.
struct RecordingMode {
    DemoWriter* writer;
    std::string path;
    bool force;
    bool opened = false;     // the file was created
    bool recording = false;  // every frame so far reached the file
    bool finished = false;   // the file was finished

    bool BeforeFrame(GameState& game, uint32_t frame);
    bool AfterFrame(GameState& game, uint32_t frame);
    void BeforeEndScreen(const GameState&) {}
    void AfterEndScreen(const GameState& game, uint32_t frames);
    bool FinishOnQuit() const { return true; }
};

// A recording steered by a pilot (tests and the corpus tool): pilot(game, frame)
// before each frame, and pilot(game, 0) before the end screen.
template <typename Pilot>
struct PilotedRecording : RecordingMode {
    Pilot pilot;

    bool BeforeFrame(GameState& game, uint32_t frame) {
        if (!RecordingMode::BeforeFrame(game, frame)) return false;
        pilot(game, frame);
        return true;
    }
    void BeforeEndScreen(const GameState& game) { pilot(game, 0); }
};

// The line that reports a demo out of step.
std::string OutOfStepLine(const Demo& demo, uint32_t frame);
