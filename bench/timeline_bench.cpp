// The time controls' costs: seeking to a random frame of the 2,000-frame tour, a
// keyframe taken, the keyframes' memory for an hour of flight, and the tour's
// timedemo with keyframes taken against without.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "demo/checkpoints.h"
#include "frame/frame.h"
#include "frontend/demos.h"
#include "platform/headless/headless.h"
#include "platform/input_tape.h"
#include "platform/session.h"
#include "tests/support/scripted_flight.h"
#include "timeline/timeline.h"

namespace {

const std::string kTour = std::string(ROTORFIRE_DEMO_CORPUS) + "/tour.demo";

Demo tour;
Timeline timeline;
GameState game;

double Microseconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double, std::micro>(duration).count();
}

void LoadTour() {
    DemoError error = {};
    if (tour.frames.empty() && !ReadDemoFile(kTour, tour, error)) std::abort();
}

// The tour on a timeline, as the demo player holds it once its scan is done.
void ScannedTour() {
    LoadTour();
    headless::Reset();
    ConfigureSession(SessionSettings{});
    UseSeed(tour.header.seed);
    InitGame(game);
    if (!OpenTimeline(timeline, TimelineLimits{})) std::abort();
    StartTimeline(timeline, tour.header.seed, game);
    LoadDemoFrames(timeline, tour, 0);
    static TimelineScan scan;
    StartScan(scan, game);
    while (ScanAhead(timeline, scan, game, 100)) {
    }
}

void Percentiles(benchmark::State& state, std::vector<double>& micros) {
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["slowest_us"] = micros.back();
}

// From the frame shown to a frame drawn at random, as Left, Right, N, B and the
// digits do: the latest keyframe before it and up to 20 frames run silently.
void BM_SeekTourRandomFrame(benchmark::State& state) {
    ScannedTour();
    std::mt19937 draw(20261217);
    const auto frames = static_cast<uint32_t>(tour.frames.size());
    uint32_t current = frames;
    std::vector<double> micros;
    for (auto _ : state) {
        const uint32_t target = 1 + draw() % frames;
        const auto start = std::chrono::steady_clock::now();
        SeekTimeline(timeline, game, current, target);
        micros.push_back(Microseconds(std::chrono::steady_clock::now() - start));
        current = target;
    }
    Percentiles(state, micros);
}
BENCHMARK(BM_SeekTourRandomFrame)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// A keyframe taken between two frames: the game state and the platform's copied into
// the store's slot.
void BM_TakeKeyframe(benchmark::State& state) {
    scripted_flight::Start(game);
    RunFrame(game);
    static KeyframeStore store;
    if (!OpenKeyframeStore(store, kKeyframeBudgetBytes)) std::abort();
    uint32_t frame = 0;
    std::vector<double> micros;
    for (auto _ : state) {
        frame += kKeyframeInterval;
        const auto start = std::chrono::steady_clock::now();
        PutKeyframe(store, frame, game);
        micros.push_back(Microseconds(std::chrono::steady_clock::now() - start));
    }
    Percentiles(state, micros);
    state.counters["bytes"] = sizeof(Snapshot);
}
BENCHMARK(BM_TakeKeyframe)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// An hour of flight (72,000 frames of the scripted flight in god mode), its
// keyframes taken as a flight takes them: the memory they fill.
void BM_KeyframeMemoryForAnHour(benchmark::State& state) {
    constexpr uint32_t kHour = 72000;
    for (auto _ : state) {
        scripted_flight::Start(game);
        if (!OpenTimeline(timeline, TimelineLimits{})) std::abort();
        StartTimeline(timeline, SeedInUse(), game);
        SetTapeMode(TapeMode::Record);
        for (uint32_t frame = 1; frame <= kHour; ++frame) {
            scripted_flight::SetInputs(static_cast<int>(frame));
            RunFrame(game);
            NoteLiveFrame(timeline, game, frame, ToDemoFrame(TakeRecordedFrame()));
        }
        SetTapeMode(TapeMode::Off);
    }
    state.counters["keyframes"] = timeline.keyframes.count;
    state.counters["interval"] = timeline.keyframes.interval;
    state.counters["keyframe_MB"] =
        static_cast<double>(KeyframeBytes(timeline.keyframes)) / (1 << 20);
    state.counters["inputs_MB"] = static_cast<double>(kHour * sizeof(PackedInput)) / (1 << 20);
}
BENCHMARK(BM_KeyframeMemoryForAnHour)->Iterations(1)->Unit(benchmark::kSecond);

// The tour's timedemo, its keyframes taken or not: the frames per second of each,
// the best of the repetitions.
void BM_TimedemoTour(benchmark::State& state) {
    LoadTour();
    const bool keyframes = state.range(0) != 0;
    static KeyframeStore store;
    if (!OpenKeyframeStore(store, kKeyframeBudgetBytes)) std::abort();
    double best = 0;
    for (auto _ : state) {
        headless::Reset();
        ConfigureSession(SessionSettings{});
        ClearKeyframes(store);
        const DemoOutcome outcome =
            RunDemo(tour, false, nullptr, nullptr, keyframes ? &store : nullptr);
        const double perSecond = outcome.framesPlayed / (outcome.frameLoopNanoseconds / 1e9);
        best = std::max(best, perSecond);
    }
    state.counters["frames_per_s"] = best;
}
BENCHMARK(BM_TimedemoTour)->Arg(0)->Arg(1)->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
