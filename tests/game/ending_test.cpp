// How a game ends is recorded where the end is decided: Escape in the key poll,
// the survival check, no enemy left; two endings in one frame keep the weightier.
#include "tests/game/game_fixture.h"

namespace {

struct EndingCase {
    const char* name;
    bool escape;
    bool shotDown;   // no health left before the frame
    bool crash;      // below the ground before the frame
    bool lastEnemy;  // the last enemy goes in the frame
    uint8_t godMode;
    GameEnding ending;  // GameEnding::None: the game goes on
};

using Ending = StartedGame;

TEST_F(Ending, EachEndingAndTheWeightierOfTwoInOneFrame) {
    const EndingCase cases[] = {
        {"Escape", true, false, false, false, 0, GameEnding::Left},
        {"shot down", false, true, false, false, 0, GameEnding::ShotDown},
        {"crashed", false, false, true, false, 0, GameEnding::Crashed},
        {"the last enemy", false, false, false, true, 0, GameEnding::AllDestroyed},
        {"Escape while shot down", true, true, false, false, 0, GameEnding::ShotDown},
        {"Escape in a crash", true, false, true, false, 0, GameEnding::Crashed},
        {"shot down in a crash", false, true, true, false, 0, GameEnding::ShotDown},
        {"the last enemy in a crash", false, false, true, true, 0, GameEnding::AllDestroyed},
        {"Escape as the last enemy goes", true, false, false, true, 0, GameEnding::AllDestroyed},
        {"god mode: neither counts", false, true, true, false, 1, GameEnding::None},
        {"god mode: Escape near the ground", true, true, true, false, 1, GameEnding::Left},
    };
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        game.godMode = c.godMode;
        if (c.lastEnemy) {
            for (int i = 0; i < kEnemyCount - 1; ++i)
                game.enemies[i].state = kDestroyed;
            game.enemies[kEnemyCount - 1].state = 15;  // goes at the end of the next frame
            RunFrame(game);
            ASSERT_EQ(game.enemiesLeft, 1);
        }
        ASSERT_EQ(game.ending, GameEnding::None);
        headless::SetKey(kVkEscape, c.escape);
        if (c.shotDown) game.health = 0;
        if (c.crash) game.altitude = -50;
        RunFrame(game);
        EXPECT_EQ(game.ending, c.ending);
        EXPECT_EQ(game.gameOver, c.ending == GameEnding::None ? 0 : 1);
        headless::SetKey(kVkEscape, false);
    }
}

// Flying low without a crash and leaving is leaving, whatever the altitude says.
TEST_F(Ending, LeavingAtTheLowestAltitudeIsNoCrash) {
    game.altitude = 1;
    headless::SetKey(kVkEscape, true);
    RunFrame(game);
    EXPECT_EQ(game.ending, GameEnding::Left);
}

}  // namespace
