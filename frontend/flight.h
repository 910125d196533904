// Flying with time controls: the game loop's hooks for a live flight that keeps
// its timeline (timeline/timeline.h), so that Backspace held flies back in time,
// F5 saves the flight to the quick slot and F9 goes on from the state there; and
// that records the flight as a demo when asked. The demo stays one straight
// flight: a rewind cuts it back to the frame the flight goes on from, and a
// loaded state puts its own frames in it. Used by play, --record, --load, the
// demo player once the player takes over, the corpus tool and tests.
#pragma once

#include <cstdint>
#include <string>

#include "demo/demo_format.h"
#include "game/game_state.h"
#include "timeline/state_file.h"
#include "timeline/timeline.h"

// This game's version, as the demos and states it writes carry it.
GameVersion ThisGameVersion();

// The timeline every flight of the program shares, its memory taken once; nullptr,
// with one line on standard error, when there is no memory for it.
Timeline* ProgramTimeline(const TimelineLimits& limits);

struct FlightMode {
    // Set by the caller.
    Timeline* timeline = nullptr;
    DemoWriter* writer = nullptr;  // the flight is recorded to recordPath when set
    std::string recordPath = {};
    bool force = false;                 // the recording may replace a file
    bool recordingOptional = false;     // the flight log's: without its file the flight flies on
    uint16_t demoFormat = 0;            // 0: the newest; 1 for the corpus's first demos
    const SavedState* start = nullptr;  // the flight goes on from this state

    // What came of it.
    bool opened = false;         // the recording's file was created
    bool recording = false;      // every frame so far reached the file
    bool finished = false;       // the recording was finished
    bool startFailed = false;    // the state to go on from did not fly true
    uint8_t assists = 0;         // kAssist* bits of the flight but god mode (Assists)
    uint32_t messageFrames = 0;  // frames the message over the picture stays

    // What helped the flight as it stands: god mode in a frame of it, a rewind, a
    // state loaded, a demo taken over.
    uint8_t Assists() const;

    uint32_t Started(GameState& game);
    bool BeforeFrame(GameState& game, uint32_t frame);
    bool AfterFrame(GameState& game, uint32_t frame);
    uint32_t BetweenFrames(GameState& game, uint32_t frame);
    void BeforeEndScreen(const GameState& game);
    void AfterEndScreen(const GameState& game, uint32_t frames);
    bool FinishOnQuit() const { return true; }

    // The demo player hands the flight over: the timeline holds its frames so far,
    // which the recording (when asked) begins with.
    void TakeOver(const GameState& game, uint8_t demoAssists);
};

// A flight steered by a pilot (tests and the corpus tool): pilot(game, frame)
// before each frame, and pilot(game, 0) before the end screen.
template <typename Pilot>
struct PilotedFlight : FlightMode {
    Pilot pilot;

    bool BeforeFrame(GameState& game, uint32_t frame) {
        if (!FlightMode::BeforeFrame(game, frame)) return false;
        pilot(game, frame);
        return true;
    }
    void BeforeEndScreen(const GameState& game) {
        FlightMode::BeforeEndScreen(game);
        pilot(game, 0);
    }
};

// Reads a state file for --load and checks it by running it (silently, before the
// window opens). False, with one line on standard error, when it does not fly true.
bool CheckStateFile(const std::string& path, Timeline& timeline, SavedState& state);
