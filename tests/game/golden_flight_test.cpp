// Pins the pictures of the scripted flight: any change to what a frame draws, or
// to the order of the random rolls, changes this hash. Update the constant only
// for a deliberate change of behaviour.
#include <gtest/gtest.h>

#include "tests/support/frame_hash.h"
#include "tests/support/scripted_flight.h"

namespace {

constexpr uint64_t kScriptedFlightHash = 0x4cc0e35a7bfc2d5bull;

uint64_t HashShownPages(int frames) {
    static GameState game;
    scripted_flight::Start(game);
    return frame_hash::RunAndHashShownPages(game, frames, scripted_flight::SetInputs);
}

TEST(GoldenFlight, ScriptedFlightDrawsTheSamePictures) {
    EXPECT_EQ(HashShownPages(2000), kScriptedFlightHash);
}

}  // namespace
