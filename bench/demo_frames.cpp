// Plays a demo's recorded inputs through the frame on the headless backend, with
// no checkpoints and no end screen, for counting the frame's instructions:
//
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*PlayFrame*'
//            build-bench/bench/demo_frames tests/demos/tour.demo
//
// Valgrind computes the x87's 80-bit reals in 64 bits, so under it a demo drifts
// out of step within a few dozen frames and the rotorfire player stops there; this
// one plays every recorded frame, and prints how many it played.
#include <cstdio>

#include "demo/checkpoints.h"
#include "demo/demo_format.h"
#include "frame/frame.h"
#include "platform/input_tape.h"
#include "platform/session.h"

namespace {

// One frame, kept out of line so that a profiler can count it alone.
[[gnu::noinline]] void PlayFrame(GameState& game, const DemoFrame& input) {
    SetNextFrameInput(ToFrameInput(input));
    RunFrame(game);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: demo_frames DEMO\n");
        return 2;
    }
    static Demo demo;
    DemoError error = {};
    if (!ReadDemoFile(argv[1], demo, error)) {
        std::fprintf(stderr, "demo_frames: %s: %s\n", argv[1], error.message);
        return 2;
    }
    static GameState game;
    UseSeed(demo.header.seed);
    SetTapeMode(TapeMode::Play);
    InitGame(game);
    uint32_t played = 0;
    for (const DemoFrame& input : demo.frames) {
        PlayFrame(game, input);
        ++played;
        if (game.gameOver == 1) break;
    }
    SetTapeMode(TapeMode::Off);
    std::printf("demo_frames: %u of %zu frames played\n", played, demo.frames.size());
    return 0;
}
