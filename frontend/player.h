// The demo player: --play with a video player's controls on the game loop. P or
// Space pause; Left and Right jump 5 s; comma and period step a frame while
// paused; Up and Down set the speed from 1/4x to 16x; Home and End go to the
// first and the last frame; 0 to 9 to 0% to 90%; N and B to the next or previous
// event (an enemy hit, the player hit, a missile fired), which a background scan
// of the demo finds; T takes over: the player flies on from the frame shown. A bar
// over the bottom of the picture shows the time, the frame, the speed and the
// events. Every jump reaches its frame along the demo's timeline.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "demo/demo_format.h"
#include "frontend/flight.h"
#include "frontend/options.h"
#include "frontend/summary.h"
#include "timeline/timeline.h"

// What playing a demo came to.
struct PlayerOutcome {
    bool outOfStep;           // a checkpoint did not match
    uint32_t outOfStepFrame;  // the frame whose checkpoint did not match
    bool stopped;             // Escape, or a request to quit
    bool tookOver;            // the player flew on from a frame of the demo
    uint32_t frames;          // the frame reached
    FlightRecord record;      // how the flight ended, when the player took over
};

// The line that reports a demo out of step.
std::string OutOfStepLine(const Demo& demo, uint32_t frame);

// Shows a demo's bytes (the page's, which has no files) with the player's
// controls from its start, in the program's session; name is for messages. The
// program's exit status as the demo modes give it (demos.h).
int PlayDemoBytes(const std::vector<uint8_t>& bytes, const std::string& name,
                  const Options& options);

// Plays a loaded demo with the player's controls, from frame `at` on, paused there
// (0: from the start, playing). After T the flight is `flight`'s (its timeline
// must be `timeline`; it records when asked).
PlayerOutcome PlayWithControls(const Demo& demo, Timeline& timeline, uint32_t at,
                               FlightMode& flight);

// The picture of a frame of the demo (1 to its frames), reached along its timeline
// without showing anything: for --at with --shot.
bool ReachDemoFrame(const Demo& demo, Timeline& timeline, uint32_t frame);

// The player's bar, for the tests: "M:SS / M:SS", the frame and the speed, as shown.
struct PlayerBarText {
    char time[32];
    char frame[32];
    char speed[16];
};
void DescribePlayerBar(uint32_t frame, uint32_t frames, int speedStep, bool paused,
                       PlayerBarText& text);

// The line that reports a demo out of step.
std::string OutOfStepLine(const Demo& demo, uint32_t frame);
