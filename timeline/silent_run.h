// Frames run silently from stored inputs, the way every seek runs them. Private to
// timeline/.
#pragma once

#include <cstdint>

#include "demo/checkpoints.h"
#include "frame/frame.h"
#include "platform/input_tape.h"

// Runs the frames after `from` up to `to`: each gets inputAt(frame) as what the game
// reads, and afterFrame(frame) once run, which returns false to stop. Stops after a
// frame that ends the game. Returns the last frame run (from when none).
template <typename InputAt, typename AfterFrame>
uint32_t RunSilentFrames(GameState& game, uint32_t from, uint32_t to, InputAt&& inputAt,
                         AfterFrame&& afterFrame) {
    const TapeMode was = CurrentTapeMode();
    SetTapeMode(TapeMode::Play);
    RunSilently(true);
    uint32_t frame = from;
    while (frame < to) {
        ++frame;
        SetNextFrameInput(ToFrameInput(inputAt(frame)));
        RunFrame(game);
        if (!afterFrame(frame) || game.gameOver != 0) break;
    }
    RunSilently(false);
    SetTapeMode(was);
    return frame;
}
