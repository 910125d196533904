// The cost of the sound mix: one second at 48 kHz of the rotor under a busy battle, rendered in
// device-sized blocks. core_percent is the share of one core the mix takes in real time.
#include <benchmark/benchmark.h>

#include <ctime>
#include <vector>

#include "sound/mixer.h"

namespace {

constexpr int kSampleRate = 48000;

// A second with 8 to 16 voices (14 on average) over a damaged rotor: the long melt, fanfare,
// shot-down and crash voices from the start, and every 100 ms a gun burst, an explosion, a
// missile or a hit, and a beep.
void RenderBusySecond(Mixer& mixer, float* block, int blockSamples) {
    InitMixer(mixer, kSampleRate);
    SetRotor(mixer, 1200, 20);
    StartSound(mixer, Sound::Melt);
    StartSound(mixer, Sound::Victory);
    StartSound(mixer, Sound::ShotDown);
    StartSound(mixer, Sound::Crash);
    constexpr int kEventsEverySamples = kSampleRate / 10;
    int event = 0;
    for (int done = 0; done < kSampleRate; done += blockSamples) {
        if (done / kEventsEverySamples >= event) {
            StartSound(mixer, Sound::GunBurst);
            StartSound(mixer, event % 2 == 0 ? Sound::EnemyExplosion : Sound::HouseHit);
            StartSound(mixer, event % 3 == 0 ? Sound::MissileLaunch : Sound::PlayerHit);
            StartSound(mixer, event % 2 == 0 ? Sound::LockGained : Sound::LowHealthWarning);
            ++event;
        }
        RenderMix(mixer, block, blockSamples);
        benchmark::DoNotOptimize(block[0]);
    }
}

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

void BM_RenderOneSecondFullMix(benchmark::State& state) {
    const auto blockSamples = static_cast<int>(state.range(0));
    std::vector<float> block(static_cast<size_t>(blockSamples));
    static Mixer mixer;
    const double cpuStart = ThreadCpuSeconds();
    for (auto _ : state)
        RenderBusySecond(mixer, block.data(), blockSamples);
    // Processor seconds per second of sound, as a percentage of one core.
    state.counters["core_percent"] =
        100.0 * (ThreadCpuSeconds() - cpuStart) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RenderOneSecondFullMix)
    ->ArgName("block")
    ->Arg(128)  // a browser's audio render quantum
    ->Arg(512)  // a typical device callback
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
