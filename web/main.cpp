// Rotorfire in the browser: games in the page, one after another, each followed
// by its summary over the last picture, as in the window. The first world comes
// from the page's address (?seed=N) or the clock. With ?demo=URL the page shows
// that demo instead, with the demo player's controls (the score server's "Watch").
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "frontend/flight.h"
#include "frontend/play.h"
#include "frontend/player.h"
#include "platform/session.h"

namespace {

// Plays a demo the page fetched; what goes wrong goes to the browser's console.
int WatchDemo(const Options& options, const std::vector<uint8_t>& bytes) {
    static Demo demo;
    static DemoError error;
    if (!ReadDemo(bytes.data(), bytes.size(), demo, error)) {
        std::fprintf(stderr, "rotorfire: demo: %s\n", error.message);
        return 2;
    }
    ConfigureSession(SettingsFrom(options));
    Timeline* timeline = ProgramTimeline(options.timelineLimits);
    if (timeline == nullptr) return 1;
    if (!OpenDisplayOrSay()) return 1;
    static FlightMode flight;
    flight.timeline = timeline;
    const PlayerOutcome outcome = PlayWithControls(demo, *timeline, 0, flight);
    if (outcome.outOfStep) {
        std::fprintf(stderr, "rotorfire: %s\n",
                     OutOfStepLine(demo, outcome.outOfStepFrame).c_str());
        return 3;
    }
    if (outcome.stopped || outcome.tookOver) return 0;
    std::printf("rotorfire: the demo played to its end: %u frames\n", outcome.frames);
    return 0;
}

}  // namespace

int main() {
    RequireExtendedArithmetic();
    Options options;
    options.offerQuit = false;  // a page cannot close itself
    // A page's memory grows as it is used: keyframes for about 27 minutes before
    // the store thins out, and the inputs of a flight of up to 14 hours.
    options.timelineLimits.keyframeBytes = uint64_t{16} << 20;
    options.timelineLimits.frames = 1u << 20;
    std::vector<uint8_t> demo;
    std::string error;
    if (DemoAskedByHost(demo, error)) return WatchDemo(options, demo);
    if (!error.empty()) {
        std::fprintf(stderr, "rotorfire: %s\n", error.c_str());
        return 2;
    }
    uint32_t seed = 0;
    if (SeedAskedByHost(seed)) {
        options.seedGiven = true;
        options.seed = seed;
    }
    return PlayGames(options);
}
