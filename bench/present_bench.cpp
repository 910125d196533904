// The window backend's present: palette conversion, upload and scaled copy.
// Needs a display (run it under Xvfb).
#include <benchmark/benchmark.h>

#include "platform/platform.h"

namespace {

void BM_Present(benchmark::State& state) {
    InitGraph(15, 30001, "");
    SetActivePage(1);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x)
            PutPixel(x, y, static_cast<uint8_t>((x / 20 + y / 25) % 16));
    }
    int16_t page = 0;
    for (auto _ : state) {
        page = static_cast<int16_t>(1 - page);
        SetVisualPage(page);
    }
    CloseGraph();
}
BENCHMARK(BM_Present)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
