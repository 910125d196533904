// Runs the first N frames of a demo's inputs on the headless backend, without
// comparing checkpoints: for counting the frame's instructions under callgrind,
// whose x87 emulation computes extended reals at double precision, so that a
// demo drifts out of step under it (the tour at frame 80). The difference of the
// counts of N frames and of none is the frames' own cost.
//
//   tour_frames DEMO FRAMES
#include <cstdio>
#include <cstdlib>

#include "demo/checkpoints.h"
#include "demo/demo_format.h"
#include "frame/frame.h"
#include "platform/headless/headless.h"
#include "platform/input_tape.h"
#include "platform/session.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tour_frames DEMO FRAMES\n");
        return 2;
    }
    static Demo demo;
    DemoError error = {};
    if (!ReadDemoFile(argv[1], demo, error)) {
        std::fprintf(stderr, "tour_frames: %s: %s\n", argv[1], error.message);
        return 2;
    }
    const size_t frames = std::strtoul(argv[2], nullptr, 10);
    static GameState game;
    headless::Reset();
    ConfigureSession(SessionSettings{});
    UseSeed(demo.header.seed);
    SetTapeMode(TapeMode::Play);
    InitGame(game);
    for (size_t n = 0; n < frames && n < demo.frames.size(); ++n) {
        SetNextFrameInput(ToFrameInput(demo.frames[n]));
        RunFrame(game);
    }
    return 0;
}
