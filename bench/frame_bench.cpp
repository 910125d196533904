// The frame's work without its 50 ms pause, over a scripted flight of 2,000 frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "tests/support/scripted_flight.h"

namespace {

constexpr int kFlightFrames = 2000;

GameState game;

// The scripted flight, run once per iteration, timing every RunFrame. Each frame
// keeps its best time over the iterations, which removes the scheduler's
// interruptions from a single frame; reports the median and the slowest frame in
// microseconds, and which frame that was.
void BM_ScriptedFlight(benchmark::State& state) {
    std::vector<double> best(kFlightFrames, 1e300);
    for (auto _ : state) {
        scripted_flight::Start(game);
        for (int frame = 0; frame < kFlightFrames; ++frame) {
            scripted_flight::SetInputs(frame);
            const auto start = std::chrono::steady_clock::now();
            RunFrame(game);
            const auto end = std::chrono::steady_clock::now();
            const double micros = std::chrono::duration<double, std::micro>(end - start).count();
            best[frame] = std::min(best[frame], micros);
        }
    }
    std::vector<double> sorted = best;
    std::sort(sorted.begin(), sorted.end());
    state.counters["median_us"] = sorted[kFlightFrames / 2];
    state.counters["slowest_us"] = sorted.back();
    state.counters["slowest_frame"] =
        static_cast<double>(std::max_element(best.begin(), best.end()) - best.begin());
}
BENCHMARK(BM_ScriptedFlight)->Iterations(5)->Unit(benchmark::kMillisecond);

// The steady state: frames of the script one after another.
void BM_RunFrame(benchmark::State& state) {
    scripted_flight::Start(game);
    int frame = 0;
    for (auto _ : state) {
        scripted_flight::SetInputs(frame++);
        RunFrame(game);
    }
}
BENCHMARK(BM_RunFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
