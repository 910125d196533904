// A whole game from start to end screen: missiles until no enemy is left.
#include "tests/game/game_fixture.h"

namespace {

using WholeGame = StartedGame;

// Every intact enemy about 700 units ahead, spread across the missile's burst
// box; called before each frame, as the enemies wander off on their own paths.
void PlaceEnemiesAhead(GameState& game) {
    for (int i = 0; i < kEnemyCount; ++i) {
        EnemyCraft& enemy = game.enemies[i];
        if (enemy.state != kIntact) continue;
        enemy.x = static_cast<int16_t>(game.posX - 60 + 13 * i);
        enemy.y = static_cast<int16_t>(game.posY - 700 + 10 * i);
        enemy.height = static_cast<int16_t>(5000 + 100 * i);
    }
}

// Holds Space and keeps the enemies ahead until the frame loop would end.
int FlyUntilNoEnemyIsLeft(GameState& game) {
    int frames = 0;
    headless::SetKey(kVkSpace, true);
    while (game.gameOver == 0 && frames < 2000) {
        PlaceEnemiesAhead(game);
        RunFrame(game);
        ++frames;
    }
    return frames;
}

TEST_F(WholeGame, MissilesDestroyEveryEnemyAndTheSpinEndsTheGame) {
    game.godMode = 1;     // the enemies fire back; the test is about the end of the game
    headless::TypeKey();  // pressed during play: must not end the spin at once
    const int frames = FlyUntilNoEnemyIsLeft(game);

    EXPECT_EQ(game.enemiesLeft, 0);
    EXPECT_EQ(game.gameOver, 1);
    EXPECT_LT(frames, 2000);
    EXPECT_GE(game.missileShots, 1);
    for (const EnemyCraft& enemy : game.enemies)
        EXPECT_EQ(enemy.state, kDestroyed);

    headless::TypeKeyAfterPolls(25);  // a key pressed while the spin runs ends it
    PlayToTheEnd();
    // The spin ran: it polled the keyboard until the key came, and left that key unread.
    EXPECT_EQ(headless::KeyBufferCount(), 1);
    EXPECT_FALSE(headless::GraphOpen());
}

TEST_F(WholeGame, EscapeInTheLastEnemysFrameStillEndsWithTheSpin) {
    game.godMode = 1;
    for (int i = 0; i < kEnemyCount - 1; ++i)
        game.enemies[i].state = kDestroyed;
    game.enemies[kEnemyCount - 1].state = 15;
    RunFrame(game);  // it still counts here and is destroyed at the end of the frame
    ASSERT_EQ(game.enemiesLeft, 1);
    ASSERT_EQ(game.gameOver, 0);
    headless::SetKey(kVkEscape, true);
    headless::TypeKeyAfterPolls(3);
    PlayToTheEnd();
    EXPECT_EQ(game.enemiesLeft, 0);
    EXPECT_EQ(headless::KeyBufferCount(), 1) << "the spin, not the melt, ran";
}

}  // namespace
