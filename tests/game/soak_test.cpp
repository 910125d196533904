// Runs many frames with random inputs and checks after every frame what the game
// promises about its state. ROTORFIRE_SOAK_FRAMES sets the count (default 100000).
#include <cstdlib>
#include <random>

#include "platform/keys.h"
#include "tests/game/game_fixture.h"

namespace {

long SoakFrames() {
    const char* setting = std::getenv("ROTORFIRE_SOAK_FRAMES");
    if (setting == nullptr) return 100000;
    const long frames = std::strtol(setting, nullptr, 10);
    return frames > 0 ? frames : 100000;
}

// Random inputs: keys held for a few frames, mouse jumps and drifts, buttons.
void SetRandomInputs(std::mt19937& inputs, int32_t& mouseX, int32_t& mouseY) {
    for (const GameKey& gameKey : kGameKeys) {
        const int key = gameKey.virtualKey;
        // Escape only ends the game loop; frames go on here, so it may be pressed.
        const uint32_t odds = key == kVkA || key == kVkS || key >= kVkLeft ? 4 : 12;
        headless::SetKey(key, inputs() % odds == 0);
    }
    switch (inputs() % 8) {
        case 0:
            mouseX = static_cast<int32_t>(inputs() % 700) - 30;
            mouseY = static_cast<int32_t>(inputs() % 460) - 30;
            break;
        case 1:
        case 2:
            mouseX += static_cast<int32_t>(inputs() % 21) - 10;
            mouseY += static_cast<int32_t>(inputs() % 21) - 10;
            break;
        default:
            break;
    }
    headless::SetMouse(mouseX, mouseY, static_cast<int32_t>(inputs() % 8));
}

void CheckPromises(const GameState& game, long frame) {
    ASSERT_GE(game.heading, 0.0) << "frame " << frame;
    ASSERT_LE(game.heading, 359.0) << "frame " << frame;
    ASSERT_GE(game.altitude, 1.0) << "frame " << frame;
    ASSERT_LE(game.altitude, 24500.0) << "frame " << frame;
    ASSERT_GE(game.speed, 10) << "frame " << frame;
    ASSERT_GE(game.enemiesLeft, 0) << "frame " << frame;
    ASSERT_LE(game.enemiesLeft, 10) << "frame " << frame;
    for (const EnemyCraft& enemy : game.enemies) {
        ASSERT_GE(enemy.state, 0) << "frame " << frame;
        ASSERT_LE(enemy.state, 16) << "frame " << frame;
    }
    for (const SceneryObject& object : game.scenery) {
        ASSERT_GE(object.state, 0) << "frame " << frame;
        ASSERT_LE(object.state, 16) << "frame " << frame;
    }
    ASSERT_EQ(game.lockRange % 200, 0) << "frame " << frame;
    ASSERT_GE(game.lockRange, 200) << "frame " << frame;
    ASSERT_LE(game.lockRange, 2400) << "frame " << frame;
    // The crosshair eases 4 pixels a frame toward a lock point inside 0..320 x 0..240.
    ASSERT_GE(game.crossX, -game.crossStep) << "frame " << frame;
    ASSERT_LE(game.crossX, 320 + game.crossStep) << "frame " << frame;
    ASSERT_GE(game.crossY, -game.crossStep) << "frame " << frame;
    ASSERT_LE(game.crossY, 240 + game.crossStep) << "frame " << frame;
}

TEST(Soak, RandomInputsKeepEveryPromise) {
    static GameState game;
    headless::Reset();
    headless::SetSeed(31337);
    InitGame(game);
    std::mt19937 inputs(2718281);
    int32_t mouseX = 160, mouseY = 120;
    const long frames = SoakFrames();
    for (long frame = 0; frame < frames; ++frame) {
        SetRandomInputs(inputs, mouseX, mouseY);
        RunFrame(game);
        CheckPromises(game, frame);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace
