// Pins the pictures of the scripted flight: any change to what a frame draws, or
// to the order of the random draws, changes this hash. Update the constant only
// for a deliberate change of behaviour.
#include <gtest/gtest.h>

#include "tests/support/scripted_flight.h"

namespace {

constexpr uint64_t kScriptedFlightHash = 0x4cc0e35a7bfc2d5bull;

uint64_t HashShownPages(int frames) {
    static GameState game;
    scripted_flight::Start(game);
    uint64_t hash = 1469598103934665603ull;
    for (int frame = 0; frame < frames; ++frame) {
        scripted_flight::SetInputs(frame);
        RunFrame(game);
        const uint8_t* page = headless::Page(game.shownPage);
        for (int i = 0; i < 320 * 200; ++i)
            hash = (hash ^ page[i]) * 1099511628211ull;
    }
    return hash;
}

TEST(GoldenFlight, ScriptedFlightDrawsTheSamePictures) {
    EXPECT_EQ(HashShownPages(2000), kScriptedFlightHash);
}

}  // namespace
