// Rotorfire in the browser: games in the page, one after another, each followed
// by its summary over the last picture, as in the window. The first world comes
// from the page's address (?seed=N) or the clock.
#include <cstdint>

#include "base/numbers.h"
#include "frontend/play.h"
#include "platform/session.h"

int main() {
    RequireExtendedArithmetic();
    Options options;
    options.offerQuit = false;  // a page cannot close itself
    // A page's memory grows as it is used: keyframes for about 27 minutes before
    // the store thins out, and the inputs of a flight of up to 14 hours.
    options.timelineLimits.keyframeBytes = uint64_t{16} << 20;
    options.timelineLimits.frames = 1u << 20;
    uint32_t seed = 0;
    if (SeedAskedByHost(seed)) {
        options.seedGiven = true;
        options.seed = seed;
    }
    return PlayGames(options);
}
