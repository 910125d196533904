// What a demo's checkpoints pin: the picture on display and the game's numbers,
// each as a 64-bit hash taken the same way on every machine; and the conversion
// between the input tape's frames and the demo file's.
#pragma once

#include <cstdint>

#include "demo/demo_format.h"
#include "game/game_state.h"
#include "platform/input_tape.h"

// FNV-1a over the 320x200 colour bytes of a page.
uint64_t HashPicture(const uint8_t* page);

// FNV-1a over the game's numbers that a checkpoint pins (game/game_numbers.h),
// field by field in their fixed order: integers as little-endian bytes, reals by
// their bit patterns.
uint64_t HashGameNumbers(const GameState& game);

// The checkpoint after frame `frames`: the picture on display and the numbers.
DemoCheckpoint TakeCheckpoint(uint32_t frames, const GameState& game);

DemoFrame ToDemoFrame(const FrameInput& input);
FrameInput ToFrameInput(const DemoFrame& frame);
