/*
 * Checks the frame loop on the headless backend: start values, the two-page flip, the horizon row,
 * replay and world generation from a seed, and the Escape melt. In the flip, the picture drawn in
 * a frame goes on display when the frame ends, and the other page is cleared for the next drawing.
 * Fixture tests start from one fixed seed with the enemies parked. The replay and world tests
 * reset the backend and set the seed themselves before InitGame, because InitGame rolls the world
 * from that seed.
 */
#include <algorithm>
#include <climits>
#include <cstring>

#include "tests/game/game_fixture.h"
#include "tests/support/colour_print.h"
#include "tests/support/frame_hash.h"

namespace {

using FrameLoop = StartedGame;

// Reads 320 × 200 bytes from the page and returns true only if every byte is 0, so the page must
// hold at least that many bytes.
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

// After the first frame, the page on display alternates with frame parity. For example, frame 3
// shows page 1 and draws on page 0. The page on display must hold a picture and the other must be
// blank.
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
    // Five frames at 50 ms each give 250 ms on the headless clock.
    EXPECT_EQ(headless::ElapsedMs(), 5u * 50u);
}

TEST_F(FrameLoop, NeutralAimShowsALevelHorizonOnRow130) {
    // Two frames are needed, since the page shown after frame 1 was never drawn on.
    RunFrame(game);
    RunFrame(game);
    const uint8_t* page = headless::Page(game.shownPage);
    // Column 2 is sampled: row 129 is still black, while rows 130 through 199 are ground.
    EXPECT_EQ(page[129 * 320 + 2], 0);
    EXPECT_EQ(page[130 * 320 + 2], Green);
    EXPECT_EQ(page[199 * 320 + 2], Green);
}

// Turns, climbs, throttle, weapons and toggles.
void SetReplayInputs(int frame) {
    // The mouse swings about the neutral point, x within 115..204 and y within 100..139. For
    // example, frame 17 gives x = 160 + 29 − 45 = 144 with button 1. Where 17 and 29 both divide
    // the frame, the chained test picks button 1.
    headless::SetMouse(160 + (frame * 7) % 90 - 45, 120 + (frame * 3) % 40 - 20,
                       frame % 17 == 0   ? 1
                       : frame % 29 == 0 ? 2
                                         : 0);
    headless::SetKey(kVkA, frame % 5 == 0);
    // C is down for frame 40 only, so it toggles once in the flight.
    headless::SetKey(kVkC, frame == 40);
}

// Runs the scripted flight of 120 frames from a seed.
uint64_t ScriptedFlightHash(uint32_t seed, GameState& game) {
    headless::Reset();
    headless::SetSeed(seed);
    headless::SetMouse(160, 120, 0);
    InitGame(game);
    // Reset and seed come before InitGame, so two calls with one seed start from identical worlds
    // and give the same inputs per frame.
    return frame_hash::RunAndHashShownPages(game, 120, SetReplayInputs);
}

TEST(Replay, SameSeedAndInputsGiveIdenticalFramesAndState) {
    GameState first, second;
    const uint64_t firstHash = ScriptedFlightHash(4242, first);
    const uint64_t secondHash = ScriptedFlightHash(4242, second);
    EXPECT_EQ(firstHash, secondHash);
    // Byte comparison of the whole arrays also catches fields the hash of the pictures cannot see.
    EXPECT_EQ(0, std::memcmp(first.scenery, second.scenery, sizeof(first.scenery)));
    EXPECT_EQ(0, std::memcmp(first.enemies, second.enemies, sizeof(first.enemies)));
    EXPECT_EQ(first.posX, second.posX);
    EXPECT_EQ(first.heading, second.heading);
}

// A new world from a seed, as InitGame generates it.
void StartWorld(uint32_t seed, GameState& game) {
    headless::Reset();
    headless::SetSeed(seed);
    InitGame(game);
}

// Both ends of a range of whole numbers met over many records.
struct Spread {
    // The ends start inverted, so the first Add sets both.
    int low = INT32_MAX, high = INT32_MIN;
    void Add(int value) {
        low = std::min(low, value);
        high = std::max(high, value);
    }
};

// Expects values within [low, high] that reach within a fiftieth of its width of each end.
void ExpectSpreadOver(const Spread& spread, int low, int high, const char* what) {
    // Integer margin: for 2000..7999 it is 5999 / 50 = 119, so the lowest value must be at most
    // 2119 and the highest at least 7880.
    const int margin = (high - low) / 50;
    EXPECT_GE(spread.low, low) << what;
    EXPECT_LE(spread.high, high) << what;
    EXPECT_LE(spread.low, low + margin) << what;
    EXPECT_GE(spread.high, high - margin) << what;
}

TEST(WorldGeneration, EveryRecordLiesInItsRangeAndTheRangesAreFilled) {
    static GameState game;
    Spread enemyX, enemyY, enemyHeight, enemyPhase, sceneryX, sceneryY, cloudHeight;
    for (uint32_t seed = 1; seed <= 50; ++seed) {
        SCOPED_TRACE(seed);
        StartWorld(seed, game);
        for (const EnemyCraft& enemy : game.enemies) {
            enemyX.Add(enemy.x);
            enemyY.Add(enemy.y);
            enemyHeight.Add(enemy.height);
            enemyPhase.Add(enemy.phase);
            EXPECT_EQ(enemy.stride, 5);
            EXPECT_EQ(enemy.state, kIntact);
            EXPECT_EQ(enemy.fireTimer, 0);
        }
        // The asserts above bound kind before it indexes this array, so no count is written out of
        // range.
        int kinds[4] = {};
        for (const SceneryObject& object : game.scenery) {
            sceneryX.Add(object.x);
            sceneryY.Add(object.y);
            ASSERT_GE(object.kind, Hill);
            ASSERT_LE(object.kind, House);
            ++kinds[object.kind];
            if (object.kind == Cloud) {
                cloudHeight.Add(object.height);
            } else {
                EXPECT_EQ(object.height, 0);
            }
            EXPECT_EQ(object.state, kIntact);
        }
        for (int count : kinds)
            EXPECT_GT(count, 0) << "every world has all four kinds";
    }
    ExpectSpreadOver(enemyX, 2000, 7999, "enemy x");
    ExpectSpreadOver(enemyY, 2000, 7999, "enemy y");
    ExpectSpreadOver(enemyHeight, 5000, 24999, "enemy height");
    ExpectSpreadOver(enemyPhase, -2500, 2499, "enemy phase");
    ExpectSpreadOver(sceneryX, 0, 9999, "scenery x");
    ExpectSpreadOver(sceneryY, 0, 9999, "scenery y");
    ExpectSpreadOver(cloudHeight, 15000, 24999, "cloud height");
}

// Compares only the generated fields (position, height, phase), not state or timers, which change
// during play.
bool SameEnemies(const GameState& first, const GameState& second) {
    for (int i = 0; i < kEnemyCount; ++i) {
        const EnemyCraft& a = first.enemies[i];
        const EnemyCraft& b = second.enemies[i];
        if (a.x != b.x || a.y != b.y || a.height != b.height || a.phase != b.phase) return false;
    }
    return true;
}

bool SameScenery(const GameState& first, const GameState& second) {
    for (int i = 0; i < kSceneryCount; ++i) {
        const SceneryObject& a = first.scenery[i];
        const SceneryObject& b = second.scenery[i];
        if (a.x != b.x || a.y != b.y || a.kind != b.kind || a.height != b.height) return false;
    }
    return true;
}

// The same seed must rebuild both arrays, and the next seed must change both.
TEST(WorldGeneration, TheSeedFixesTheWholeWorld) {
    static GameState first, again, other;
    StartWorld(99, first);
    StartWorld(99, again);
    StartWorld(100, other);
    EXPECT_TRUE(SameEnemies(first, again));
    EXPECT_TRUE(SameScenery(first, again));
    EXPECT_FALSE(SameEnemies(first, other));
    EXPECT_FALSE(SameScenery(first, other));
}

TEST_F(FrameLoop, EscapeEndsTheGameWithTheMeltAndClosesTheScreen) {
    headless::SetKey(kVkEscape, true);
    headless::TypeKey();  // the melt never waits for a key
    PlayToTheEnd();
    EXPECT_EQ(game.gameOver, 1);
    EXPECT_FALSE(headless::GraphOpen());
    // The curtain runs down the picture on display: row 0 or 1 of every column is red.
    const uint8_t* page = headless::Page(game.shownPage);
    for (int column = 0; column < 320; ++column) {
        // Because the curtain runs down every column, row 0 or row 1 of each column is expected to
        // be red.
        EXPECT_TRUE(page[column] == Red || page[320 + column] == Red) << column;
    }
}

}  // namespace
