// The frame's work without its 50 ms pause, over a scripted flight of 2,000 frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "tests/support/scripted_flight.h"

namespace {

constexpr int kFlightFrames = 2000;

GameState game;

// One pass of the scripted flight, timing every RunFrame; reports the median and
// the slowest frame in microseconds.
void BM_ScriptedFlight(benchmark::State& state) {
    std::vector<double> micros(kFlightFrames);
    double median = 0, slowest = 0;
    for (auto _ : state) {
        scripted_flight::Start(game);
        for (int frame = 0; frame < kFlightFrames; ++frame) {
            scripted_flight::SetInputs(frame);
            const auto start = std::chrono::steady_clock::now();
            RunFrame(game);
            const auto end = std::chrono::steady_clock::now();
            micros[frame] = std::chrono::duration<double, std::micro>(end - start).count();
        }
        std::vector<double> sorted = micros;
        std::sort(sorted.begin(), sorted.end());
        median = sorted[kFlightFrames / 2];
        slowest = sorted.back();
    }
    state.counters["median_us"] = median;
    state.counters["slowest_us"] = slowest;
    state.counters["frames"] = kFlightFrames;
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
