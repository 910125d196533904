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
    uint32_t seed = 0;
    if (SeedAskedByHost(seed)) {
        options.seedGiven = true;
        options.seed = seed;
    }
    return PlayGames(options);
}
