#include <cstring>

#include "tests/game/game_fixture.h"
#include "tests/support/frame_hash.h"

namespace {

using FrameLoop = StartedGame;

bool PageIsBlank(int page) {
    const uint8_t* bytes = headless::Page(page);
    for (int i = 0; i < 320 * 200; ++i) {
        if (bytes[i] != 0) return false;
    }
    return true;
}

TEST_F(FrameLoop, StartValues) {
    EXPECT_EQ(AsStringView(game.compassText), "--N---NE---E---SE---S---SV---V---NV---N--");
    EXPECT_EQ(game.heading, 180.0);
    EXPECT_EQ(game.speed, 600);
    EXPECT_EQ(game.altitude, 3000.0);
    EXPECT_EQ(game.crossX, 160.0);
    EXPECT_EQ(game.crossY, 100.0);
    EXPECT_EQ(game.shownPage, 0);
    EXPECT_EQ(headless::ActivePage(), 0);
    EXPECT_EQ(headless::VisualPage(), 0);
    EXPECT_TRUE(headless::GraphOpen());
}

TEST_F(FrameLoop, FirstPictureIsNeverShownThenEachFrameIsShownAtItsEnd) {
    RunFrame(game);
    // Page 1, never drawn on, goes on display; page 0 with the first picture is cleared.
    EXPECT_EQ(game.shownPage, 1);
    EXPECT_EQ(headless::VisualPage(), 1);
    EXPECT_EQ(headless::ActivePage(), 0);
    EXPECT_TRUE(PageIsBlank(0));
    EXPECT_TRUE(PageIsBlank(1));
    for (int frame = 2; frame <= 5; ++frame) {
        RunFrame(game);
        const int shown = frame % 2 == 0 ? 0 : 1;
        EXPECT_EQ(game.shownPage, shown);
        EXPECT_EQ(headless::VisualPage(), shown);
        EXPECT_EQ(headless::ActivePage(), 1 - shown);
        EXPECT_FALSE(PageIsBlank(shown)) << "frame " << frame << " is on display";
        EXPECT_TRUE(PageIsBlank(1 - shown)) << "the drawing page is cleared";
    }
    EXPECT_EQ(headless::ElapsedMs(), 5u * 50u);
}

TEST_F(FrameLoop, NeutralAimShowsALevelHorizonOnRow130) {
    RunFrame(game);
    RunFrame(game);
    const uint8_t* page = headless::Page(game.shownPage);
    EXPECT_EQ(page[129 * 320 + 2], 0);
    EXPECT_EQ(page[130 * 320 + 2], 2);
    EXPECT_EQ(page[199 * 320 + 2], 2);
}

// Turns, climbs, throttle, weapons and toggles.
void SetReplayInputs(int frame) {
    headless::SetMouse(160 + (frame * 7) % 90 - 45, 120 + (frame * 3) % 40 - 20,
                       frame % 17 == 0   ? 1
                       : frame % 29 == 0 ? 2
                                         : 0);
    headless::SetKey(kVkA, frame % 5 == 0);
    headless::SetKey(kVkC, frame == 40);
}

// Runs the scripted flight of 120 frames from a seed.
uint64_t ScriptedFlightHash(uint32_t seed, GameState& game) {
    headless::Reset();
    headless::SetSeed(seed);
    headless::SetMouse(160, 120, 0);
    InitGame(game);
    return frame_hash::RunAndHashShownPages(game, 120, SetReplayInputs);
}

TEST(Replay, SameSeedAndInputsGiveIdenticalFramesAndState) {
    GameState first, second;
    const uint64_t firstHash = ScriptedFlightHash(4242, first);
    const uint64_t secondHash = ScriptedFlightHash(4242, second);
    EXPECT_EQ(firstHash, secondHash);
    EXPECT_EQ(0, std::memcmp(first.scenery, second.scenery, sizeof(first.scenery)));
    EXPECT_EQ(0, std::memcmp(first.enemies, second.enemies, sizeof(first.enemies)));
    EXPECT_EQ(first.posX, second.posX);
    EXPECT_EQ(first.heading, second.heading);
}

TEST(Replay, AnotherSeedGivesAnotherWorld) {
    GameState first, second;
    headless::Reset();
    headless::SetSeed(1);
    InitGame(first);
    headless::SetSeed(2);
    InitGame(second);
    EXPECT_NE(0, std::memcmp(first.scenery, second.scenery, sizeof(first.scenery)));
    EXPECT_NE(0, std::memcmp(first.enemies, second.enemies, sizeof(first.enemies)));
}

TEST(WorldGeneration, DrawsEnemiesThenSceneryInTheirOrder) {
    headless::Reset();
    headless::SetSeed(99);
    GameState game;
    InitGame(game);
    headless::SetSeed(99);
    Randomize();
    for (const EnemyCraft& enemy : game.enemies) {
        EXPECT_EQ(enemy.x, Random(6000) + 2000);
        EXPECT_EQ(enemy.y, Random(6000) + 2000);
        EXPECT_EQ(enemy.height, Random(20000) + 5000);
        EXPECT_EQ(enemy.phase, Random(5000) - 2500);
        EXPECT_EQ(enemy.stride, 5);
        EXPECT_EQ(enemy.state, 0);
        EXPECT_EQ(enemy.fireTimer, 0);
    }
    int kinds[4] = {};
    for (const SceneryObject& object : game.scenery) {
        EXPECT_EQ(object.x, Random(10000));
        EXPECT_EQ(object.y, Random(10000));
        EXPECT_EQ(object.kind, Random(4));
        EXPECT_EQ(object.height, object.kind == Cloud ? Random(10000) + 15000 : 0);
        ++kinds[object.kind];
    }
    for (int count : kinds)
        EXPECT_GT(count, 30) << "all four kinds are likely";
}

TEST_F(FrameLoop, EscapeEndsTheGameWithTheMeltAndClosesTheScreen) {
    headless::SetKey(kVkEscape, true);
    headless::TypeKey();  // the melt never waits for a key
    RunGame(game);
    EXPECT_EQ(game.gameOver, 1);
    EXPECT_FALSE(headless::GraphOpen());
    // The curtain runs down the picture on display: row 0 or 1 of every column is red.
    const uint8_t* page = headless::Page(game.shownPage);
    for (int column = 0; column < 320; ++column) {
        EXPECT_TRUE(page[column] == 4 || page[320 + column] == 4) << column;
    }
}

}  // namespace
