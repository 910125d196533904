// The flight log: the time to keep a flight when its game ends (reading its demo,
// the log's transaction, the hall of fame read back), --flights with 10,000
// flights in the log, and the log's size per hour of flying. A real SQLite file
// in a temporary data folder of the benchmark's own.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "flightlog/flight_log.h"
#include "frontend/flight_log_commands.h"
#include "frontend/kept_flights.h"
#include "settings/settings_store.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kFramesPerSecond = 20;

std::vector<uint8_t> TourDemo() {
    std::ifstream file(std::string(ROTORFIRE_DEMO_CORPUS) + "/tour.demo", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// A data folder of its own for each benchmark, gone afterwards.
struct DataFolder {
    fs::path path;
    DataFolder() {
        std::string pattern = (fs::temp_directory_path() / "rotorfire_log_bench_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        path = pattern;
        setenv("XDG_DATA_HOME", path.c_str(), 1);
    }
    ~DataFolder() { fs::remove_all(path); }
    std::string Log() const { return (path / "rotorfire" / "flights.sqlite").string(); }
};

LoggedFlight FlightOf(int64_t n, uint32_t frames) {
    LoggedFlight flight;
    flight.startedAt = 1'700'000'000 + n * 600;
    flight.seed = static_cast<uint32_t>(n * 2654435761u);
    flight.score = static_cast<int32_t>((n * 7919) % 5000);
    flight.enemiesDestroyed = static_cast<int32_t>(n % 11);
    flight.frames = frames;
    flight.ending = GameEnding::Left;
    flight.assists.godMode = n % 4 == 0;
    flight.finished = true;
    flight.gameVersionMajor = 1;
    flight.gameVersionMinor = 1;
    return flight;
}

// n flights of the tour's demo (100 s), each a byte apart so that none is the same.
void Fill(const std::string& path, int64_t count) {
    FlightLog log;
    std::string message;
    if (!OpenFlightLog(log, path, message)) std::abort();
    std::vector<uint8_t> demo = TourDemo();
    const size_t at = demo.size() / 2;
    for (int64_t n = 1; n <= count; ++n) {
        demo[at] = static_cast<uint8_t>(n);
        demo[at + 1] = static_cast<uint8_t>(n >> 8);
        int64_t id = 0;
        bool added = false;
        if (!AddFlight(log, FlightOf(n, 2000), demo, id, added, message)) std::abort();
    }
    CloseFlightLog(log);
}

// The end of a game: its finished demo in the data folder goes into a log that
// holds 1,000 flights already, and the hall of fame is read back for the summary.
void BM_KeepAFinishedFlight(benchmark::State& state) {
    DataFolder folder;
    Fill(folder.Log(), 1000);
    StoredSettings().keepFlights = true;
    StartKeepingFlights();
    std::vector<uint8_t> demo = TourDemo();
    int64_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const KeptFlight kept = BeginKeptFlight();
        // Another seed in the header: a demo that reads, not yet in the log.
        ++n;
        demo[10] = static_cast<uint8_t>(n);
        demo[11] = static_cast<uint8_t>(n >> 8);
        std::ofstream(kept.recording, std::ios::binary)
            .write(reinterpret_cast<const char*>(demo.data()),
                   static_cast<std::streamsize>(demo.size()));
        const FlightRecord record = {.seed = 59,
                                     .frames = 2000,
                                     .ending = GameEnding::Left,
                                     .score = static_cast<int16_t>(n % 3000),
                                     .enemiesDestroyed = 3};
        state.ResumeTiming();
        HallOfFameRows hall;
        if (KeepFlight(kept, record, true, hall) == 0) state.SkipWithError("not kept");
        benchmark::DoNotOptimize(hall);
    }
    StopKeepingFlights();
}
BENCHMARK(BM_KeepAFinishedFlight)->Unit(benchmark::kMillisecond);

// --flights (and --flights --best) with 10,000 flights, the table written to /dev/null.
void BM_ListTenThousandFlights(benchmark::State& state) {
    DataFolder folder;
    Fill(folder.Log(), 10'000);
    Options options;
    options.listFlights = true;
    options.bestFirst = state.range(0) != 0;
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    for (auto _ : state) {
        if (ListLoggedFlights(options) != 0) state.SkipWithError("no table");
        std::fflush(stdout);
    }
    dup2(saved, STDOUT_FILENO);
    close(null);
    close(saved);
}
BENCHMARK(BM_ListTenThousandFlights)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The log's growth per hour of flying, with the tour's demo (100 s of turns,
// climbs, the map and the gun) as the flight: bytes of the file over flights of it.
void BM_LogSizePerHour(benchmark::State& state) {
    constexpr int64_t kFlights = 360;  // ten hours
    double perHour = 0;
    for (auto _ : state) {
        DataFolder folder;
        // Closing the log folds its write-ahead log into the file: sizes of the file alone.
        Fill(folder.Log(), 1);
        const auto before = fs::file_size(folder.Log());
        Fill(folder.Log(), kFlights + 1);  // the first again (kept once), then 360 new
        const auto after = fs::file_size(folder.Log());
        const double hours = kFlights * 2000.0 / kFramesPerSecond / 3600.0;
        perHour = static_cast<double>(after - before) / hours;
    }
    state.counters["bytes_per_hour"] = perHour;
    state.counters["demo_bytes_per_hour"] =
        static_cast<double>(TourDemo().size()) * 3600.0 / (2000.0 / kFramesPerSecond);
}
BENCHMARK(BM_LogSizePerHour)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Nothing of the player's: a home of the benchmark's own.
    std::string home = (fs::temp_directory_path() / "rotorfire_log_bench_home_XXXXXX").string();
    if (mkdtemp(home.data()) == nullptr) return 1;
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(home);
    return 0;
}
