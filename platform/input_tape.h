// The input tape: what the game read, frame by frame, taken at the one place the
// game reads it (GetMouseState, GetAsyncKeyState, KeyPressed). Recording keeps
// each frame's reads as the game saw them, after the front end's one-press
// toggles and whatever device made them; playback feeds them back instead of
// the devices, so a demo plays the same whatever the key mode or device that
// made it. Used by the demo modes; the game never knows.
#pragma once

#include <cstdint>

#include "platform/keys.h"

// What the game read in one frame.
struct FrameInput {
    int32_t mouseX, mouseY, mouseButtons;
    uint16_t keys;      // bit i: kGameKeys[i] was reported down
    uint8_t typedKeys;  // keys that entered the keyboard buffer during the frame
};

enum class TapeMode { Off, Record, Play };

// Starts recording or playing, or stops; a new mode starts with an empty frame
// and a new count of spin passes.
void SetTapeMode(TapeMode mode);
TapeMode CurrentTapeMode();

// Recording: the reads of the frame just run; starts the next frame's record.
// Called by the recorder after each frame.
FrameInput TakeRecordedFrame();

// Playing: what the game reads in the next frame. Called by the player before each frame.
void SetNextFrameInput(const FrameInput& input);

// The victory spin polls KeyPressed once a pass. Recording: the polls that found
// no key before the one that did (or all of them so far). Playing: KeyPressed
// reports a key at the poll after this many.
uint32_t RecordedSpinPasses();
void SetSpinPasses(uint32_t passes);
