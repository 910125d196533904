// The raster routines and the scenery pass on their own.
#include <benchmark/benchmark.h>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "raster/raster.h"
#include "tests/support/scripted_flight.h"
#include "world/world.h"

namespace {

void OpenScreen() {
    headless::Reset();
    InitGraph(15, 30001, "");
}

// The full-width horizon with its ground fill, tilted.
void BM_DrawLineHorizon(benchmark::State& state) {
    OpenScreen();
    for (auto _ : state)
        DrawLine(2, 1, 0.0, 150.0, 320.0, 110.0);
}
BENCHMARK(BM_DrawLineHorizon)->Unit(benchmark::kMicrosecond);

void BM_DrawCircle(benchmark::State& state) {
    OpenScreen();
    const auto filled = static_cast<uint8_t>(state.range(0));
    const double radius = static_cast<double>(state.range(1));
    for (auto _ : state)
        DrawCircle(14, filled, 160.0, 120.0, radius);
}
BENCHMARK(BM_DrawCircle)
    ->ArgNames({"filled", "radius"})
    ->Args({1, 25})
    ->Args({1, 70})
    ->Args({0, 25})
    ->Args({0, 70})
    ->Unit(benchmark::kMicrosecond);

// A near house: the wall quadrilateral of the largest size.
void BM_DrawPolygon(benchmark::State& state) {
    OpenScreen();
    VertexList wall = {{{148, 140}, {172, 138}, {170, 126}, {146, 128}}};
    VertexList hill = {{{100, 160}, {220, 150}, {158, 80}, {0, 0}}};
    for (auto _ : state) {
        DrawPolygon(wall, 4, 10, 1);
        DrawPolygon(hill, 3, 6, 1);
    }
}
BENCHMARK(BM_DrawPolygon)->Unit(benchmark::kMicrosecond);

// The whole scenery pass: sort, projection, drawing and hit tests of 250 objects.
void BM_UpdateScenery(benchmark::State& state) {
    static GameState game;
    scripted_flight::Start(game);
    for (auto _ : state)
        UpdateScenery(game);
}
BENCHMARK(BM_UpdateScenery)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
