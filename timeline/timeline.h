// The timeline of one flight: its seed, the inputs of every frame so far, the
// checkpoints on the way and the keyframes. From these any frame of the flight can
// be reached again: the latest keyframe at or before the frame before it is put
// back and the frames from there run silently (no pause, no picture shown, no
// sound), at most 20 of them while the keyframe store has room. The flight modes
// (flying with rewind and save states, the demo player) keep one; the game loop's
// BetweenFrames moves the game along it.
#pragma once

#include <cstdint>

#include "demo/demo_format.h"
#include "game/game_state.h"
#include "timeline/keyframes.h"

// How much a timeline may hold: the window's, and the browser's, which has less
// memory to give.
struct TimelineLimits {
    uint64_t keyframeBytes = kKeyframeBudgetBytes;
    uint32_t frames = kMaxDemoFrames;
};

// One frame's inputs, packed: a demo frame in 8 bytes.
struct PackedInput {
    uint16_t mouseX, mouseY;
    uint8_t mouseButtons;
    uint8_t typedKeys;
    uint16_t keys;
};

// Something worth jumping to in a flight: the demo player's N and B.
enum class FlightEventKind : uint8_t { EnemyHit, PlayerHit, MissileFired };
struct FlightEvent {
    uint32_t frame;
    FlightEventKind kind;
};
constexpr uint32_t kMostFlightEvents = 1u << 16;  // later ones are not marked

struct Timeline {
    uint32_t seed;
    PackedInput* inputs;  // frame f's at [f - 1]
    uint32_t inputCapacity;
    uint32_t frames;  // frames on the line, whose inputs are known
    // The checkpoint of frame 20 (i + 1) at [i]: taken when the frame first ran, or
    // given by a demo and compared when it runs.
    DemoCheckpoint* checkpoints;
    uint32_t checkpointCount;
    KeyframeStore keyframes;
    // A keyframe off the grid: where a loaded state stands.
    Snapshot anchor;
    uint32_t anchorFrame;
    bool hasAnchor;
    // No keyframe lies between frame 0 and this one (a loaded state's): going back
    // in time stops here.
    uint32_t floor;
    bool outOfStep;  // a frame did not meet its checkpoint
    uint32_t outOfStepFrame;
    uint32_t godModeFrame;  // the first frame run with god mode on; 0: none
    // The events of the frames scanned so far (ScanAhead), in frame order.
    FlightEvent* events;
    uint32_t eventCount;
};

// Takes the timeline's memory, once for the program (later calls keep it). False
// when there is none.
bool OpenTimeline(Timeline& timeline, const TimelineLimits& limits);

// A new flight of that seed: no frame yet, and the keyframe of frame 0 from the
// game as InitGame left it.
void StartTimeline(Timeline& timeline, uint32_t seed, const GameState& game);

// Puts a demo's frames and checkpoints on the timeline: a demo to be played (the
// checkpoints are then compared as the frames run), or a loaded state's. Keyframes
// after frame `keep` are dropped: up to there the demo flies as the timeline did.
bool LoadDemoFrames(Timeline& timeline, const Demo& demo, uint32_t keep);

DemoFrame InputOf(const Timeline& timeline, uint32_t frame);

// Whether the timeline holds as many frames as it can.
bool TimelineFull(const Timeline& timeline);

// After a frame that ran live (its inputs from the player): keeps the inputs as
// frame `frame` (the frames after it are gone), then as AfterTimelineFrame.
void NoteLiveFrame(Timeline& timeline, const GameState& game, uint32_t frame,
                   const DemoFrame& input);

// After any frame: its checkpoint on the 20-frame grid (unless the game ended in it,
// whose checkpoint comes after the end screen) is compared with the one known or
// kept, and its keyframe taken when due.
void AfterTimelineFrame(Timeline& timeline, const GameState& game, uint32_t frame);

// The checkpoint of a grid frame, when known; nullptr otherwise.
const DemoCheckpoint* CheckpointOf(const Timeline& timeline, uint32_t frame);

// Moves the game from frame `current` to frame `target` (1 to frames) along the
// timeline, silently: from the latest keyframe at or before target - 1 (or from the
// current frame, when that is nearer). The picture of the target is then on
// display, not yet shown. False when the target cannot be reached (the game ended
// before it); a frame that did not meet its checkpoint marks the timeline out of step.
bool SeekTimeline(Timeline& timeline, GameState& game, uint32_t current, uint32_t target);

// Runs up to count frames on from current, silently, stopping after a frame that
// ends the game or at the end of the timeline; returns the frame reached.
uint32_t RunAhead(Timeline& timeline, GameState& game, uint32_t current, uint32_t count);

// The flight goes on another way after frame: the inputs, checkpoints, keyframes and
// events after it are forgotten.
void CutTimeline(Timeline& timeline, uint32_t frame);

// The frames a demo shares with the timeline from the start: the same seed and the
// same inputs.
uint32_t SharedFrames(const Timeline& timeline, const Demo& demo);

// Keeps a snapshot as the keyframe of a frame off the grid (a loaded state's).
void SetAnchor(Timeline& timeline, uint32_t frame, const Snapshot& snapshot);

// The background scan of a demo: from its own snapshot, runs the frames after the
// frame it reached, taking their keyframes and noting their events, then puts the
// game back where it was (frame `current`, its picture on display). At most
// `frames` frames a call; false once the whole timeline is scanned.
struct TimelineScan {
    Snapshot state;  // where the scan stands
    uint32_t frame;  // the frame it reached
    bool done;
};
void StartScan(TimelineScan& scan, const GameState& gameAtStart);
bool ScanAhead(Timeline& timeline, TimelineScan& scan, GameState& game, uint32_t frames);
