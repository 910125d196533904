// The enemy pass: motion with its wrap, counting, fire and damage with their
// random rolls, drawing by distance, explosions, hits and the lock candidate.
#include "tests/world/world_fixture.h"

namespace {

class EnemiesTest : public WorldTest {
protected:
    // A still enemy straight ahead (heading 180) whose anchor row is 120 + offset.
    EnemyCraft& PlaceAhead(int index, int16_t distance, double rowOffset = 0.0) {
        // The height drops by rowOffset units per unit of distance, which moves the anchor row
        // down by rowOffset at any distance: 400 ahead with 2.5 gives a height of 3000 - 1000 =
        // 2000 and the anchor row 122.5 that the window cases use.
        const auto height = static_cast<int16_t>(3000 - rowOffset * distance);
        return PlaceEnemy(index, 5000, static_cast<int16_t>(5000 - distance), height);
    }
};

// One start of the motion test; the phase alone picks the first frame's steps, since the test
// zeroes the shared phases and fixes the stride at 5.
struct WrapCase {
    int16_t phase;  // first-frame steps: 11 is -4.9995 and +0.13, 8 is +4.94 and -0.84,
                    // -3 is -0.76 and -4.93
    int16_t x, y;
    int16_t xAfter, yAfter;
};

// The expected values show the rule: a truncated result at or below 0 becomes 10000 minus it, and
// one above 10000 becomes itself minus 10000. With phase 11, x 3 steps to -1.9995, truncates to
// -1, and lands on 10001. With phase 8, x 9997 steps to 10001.94, truncates to 10001, and lands on
// 1.
TEST_F(EnemiesTest, MotionTruncatesTheNewPositionAndWrapsAtTheEdges) {
    // The sum is truncated, so a step lands on the floor for positive results.
    const WrapCase cases[] = {
        {.phase = 11, .x = 6, .y = 3000, .xAfter = 1, .yAfter = 3000},
        // 0.0005 truncates to 0
        {.phase = 11, .x = 5, .y = 3000, .xAfter = 10000, .yAfter = 3000},
        // -0.9995 truncates to 0 as well.
        {.phase = 11, .x = 4, .y = 3000, .xAfter = 10000, .yAfter = 3000},
        {.phase = 11, .x = 3, .y = 3000, .xAfter = 10001, .yAfter = 3000},
        // |10000 - -2|, past the edge.
        {.phase = 11, .x = 2, .y = 3000, .xAfter = 10002, .yAfter = 3000},
        {.phase = 8, .x = 9996, .y = 3000, .xAfter = 10000, .yAfter = 2999},
        {.phase = 8, .x = 9997, .y = 3000, .xAfter = 1, .yAfter = 2999},
        {.phase = 8, .x = 10004, .y = 3000, .xAfter = 8, .yAfter = 2999},
        {.phase = -3, .x = 3000, .y = 6, .xAfter = 2999, .yAfter = 1},
        {.phase = -3, .x = 3000, .y = 5, .xAfter = 2999, .yAfter = 10000},
        {.phase = -3, .x = 3000, .y = 3, .xAfter = 2999, .yAfter = 10001},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << c.phase << " at " << c.x << ", " << c.y);
        // Each case runs on a freshly set up world, so no case moves an enemy that an earlier case
        // left behind.
        SetUp();
        // With the shared phases at zero, enemy.phase and stride alone decide the steps listed in
        // WrapCase.
        game.enemyPhaseX = 0.0;
        game.enemyPhaseY = 0.0;
        EnemyCraft& enemy = PlaceEnemy(0, c.x, c.y, 20000);
        enemy.phase = c.phase;
        enemy.stride = 5;
        UpdateEnemies(game);
        EXPECT_EQ(enemy.x, c.xAfter);
        EXPECT_EQ(enemy.y, c.yAfter);
    }
}

TEST_F(EnemiesTest, PhasesAdvanceEveryFrame) {
    UpdateEnemies(game);
    UpdateEnemies(game);
    EXPECT_DOUBLE_EQ(game.enemyPhaseX, 0.02);
    EXPECT_DOUBLE_EQ(game.enemyPhaseY, 0.044);
}

// States past kIntact count up by one a frame. An enemy that reaches kDestroyed from 15 is still
// counted in that frame and only drops out in the next, so the count goes 3 and then 2.
TEST_F(EnemiesTest, IntactAndExplodingEnemiesCount) {
    PlaceAhead(0, 3000);
    PlaceAhead(1, 500).state = 7;
    PlaceAhead(2, 600).state = kDestroyed;
    PlaceAhead(3, 700).state = 15;
    UpdateEnemies(game);
    EXPECT_EQ(game.enemiesLeft, 3);
    EXPECT_EQ(game.enemies[1].state, 8);
    EXPECT_EQ(game.enemies[3].state, kDestroyed);
    UpdateEnemies(game);
    EXPECT_EQ(game.enemiesLeft, 2);
}

// y 5000 is the row that PlaceAhead measures distances from. The gun and missile timers are both
// in their hitting phase and the crosshair sits at the centre, yet the enemy is neither hit, seen,
// drawn nor made a candidate. lockDistance stays at 2500, the value the lock test reads as no
// candidate.
TEST_F(EnemiesTest, EnemyOnThePlayersRowMovesAndCountsButIsNotSeen) {
    EnemyCraft& enemy = PlaceEnemy(0, 5100, 5000, 3000);
    enemy.phase = 11;  // x steps -5, y stays on the player's row
    enemy.stride = 5;
    game.gunTimer = 1;
    game.missileTimer = 39;
    game.lockRange = 2400;
    game.crossX = 160.0;
    game.crossY = 120.0;
    UpdateEnemies(game);
    // This draw is taken after the update. After RestartRandom the first draw gives the same
    // number only if the update made no draws of its own.
    const int32_t next = Random(1000);
    EXPECT_EQ(enemy.x, 5095);
    EXPECT_EQ(enemy.y, 5000);
    EXPECT_EQ(game.enemiesLeft, 1);
    EXPECT_EQ(enemy.state, kIntact);
    EXPECT_EQ(game.enemyInSight, 0);
    EXPECT_EQ(game.lockDistance, 2500);
    EXPECT_EQ(CountColour(LightCyan) + CountColour(Red), 0);  // no helicopter, no radar dot
    RestartRandom();
    EXPECT_EQ(Random(1000), next);  // no roll either
}

// Where the rolls of one frame of an intact, firing enemy put its fire, in their order.
struct FireRolls {
    int32_t offsetX, offsetY;
    bool hit;
    int32_t flashes[4][3];  // column, row, radius
};

// Makes, in UpdateEnemies' order, the draws of one frame of fire: the two line offsets, a hit roll
// that misses on 0 to 4 of 100, and, only on a hit, four flashes of column, row and radius. It
// must start from the seed the update will use, and it uses up those draws.
FireRolls ExpectedFireRolls() {
    FireRolls rolls = {};
    rolls.offsetX = Random(180);
    rolls.offsetY = Random(60);
    rolls.hit = Random(100) >= 5;
    if (rolls.hit) {
        for (auto& flash : rolls.flashes) {
            flash[0] = Random(320);
            flash[1] = Random(240);
            flash[2] = Random(30);
        }
    }
    return rolls;
}

// Sixty seeds at 500 units, well within firing range. The fixture's health of 100 makes 100 -
// health the damage, and every outcome from 0 to 2 must occur.
TEST_F(EnemiesTest, EachFrameOfFireCostsNothingOneOrTwoHealth) {
    int lost[3] = {};
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        SetUp();
        headless::SetSeed(seed);
        Randomize();
        PlaceAhead(0, 500).fireTimer = 3;
        UpdateEnemies(game);
        const int damage = 100 - game.health;
        ASSERT_GE(damage, 0);
        ASSERT_LE(damage, 2);
        ++lost[damage];
        EXPECT_EQ(game.enemies[0].fireTimer, 2);
    }
    EXPECT_GT(lost[0], 0);  // a miss
    EXPECT_GT(lost[1], 0);  // hits of both strengths
    EXPECT_GT(lost[2], 0);
    EXPECT_GT(lost[1] + lost[2], lost[0]);  // most frames of fire hit
}

// Seeds are tried until the predicted rolls include a hit, so that the flashes are drawn. The
// winning seed is then set again so that UpdateEnemies makes the very draws that were predicted.
TEST_F(EnemiesTest, FireLinesAndFlashesLieWhereTheRollsSay) {
    uint32_t seed = kSeed;
    FireRolls rolls = ExpectedFireRolls();
    while (!rolls.hit) {
        headless::SetSeed(++seed);
        Randomize();
        rolls = ExpectedFireRolls();
    }
    headless::SetSeed(seed);
    Randomize();
    PlaceAhead(0, 500).fireTimer = 3;
    UpdateEnemies(game);
    // The first line runs from the anchor (160, 120) to (319 - 160 + dx, 239 - 120 + dy),
    // its offsets taken with fireTimer 3, before the decrement.
    const int32_t offsetX = 2 * (10 - 3) + rolls.offsetX - 60;
    const int32_t offsetY = 2 * (10 - 3) + rolls.offsetY - 30;
    EXPECT_EQ(PixelAt(159 + offsetX, 119 + offsetY), White);
    // fireTimer 2 would give 2 * 8 = 16, which ends the line two columns and two rows further on.
    // A white pixel there would mean the offsets were taken after the decrement.
    EXPECT_NE(PixelAt(161 + offsetX, 121 + offsetY), White);  // where fireTimer 2 would end it
    EXPECT_EQ(PixelAt(160 + offsetX, 81 + offsetY), Yellow);  // the second ends on row 201 - 120
    int checked = 0;
    for (const auto& flash : rolls.flashes) {
        const int32_t column = flash[0];
        const int32_t top = flash[1] - flash[2];
        // Flashes are skipped when they have radius 0, when their top is off the 200 rows, or when
        // it falls within the helicopter's own drawing around the anchor, where its colour is not
        // the flash's alone.
        const bool onHelicopter = column > 135 && column < 185 && top > 105 && top < 125;
        if (flash[2] < 1 || top < 0 || top > 199 || onHelicopter) continue;
        EXPECT_EQ(PixelAt(column, top), Yellow) << "flash at " << column << ", " << flash[1];
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// The timer counts 15 down to 0: frames 0 to 14 leave 14 to 0 and draw fire, and the five frames
// after that draw none. ClearDevice makes each count see only the frame just drawn.
TEST_F(EnemiesTest, ABurstIs15FramesOfFire) {
    // At this range the helicopter has no white or yellow of its own, and the second
    // line of fire always reaches 20 rows above it.
    PlaceAhead(0, 1200).fireTimer = 15;
    int firing = 0;
    for (int frame = 0; frame < 20; ++frame) {
        ClearDevice();
        UpdateEnemies(game);
        if (CountColour(Yellow) + CountColour(White) > 0) ++firing;
        EXPECT_EQ(game.enemies[0].fireTimer, frame < 15 ? 14 - frame : 0);
    }
    EXPECT_EQ(firing, 15);
    EXPECT_LT(game.health, 100);
}

// 1000 units is already too far. At 999 fire starts on a roll, so the loop allows up to 200 frames
// for a start, which sets the timer to 15.
TEST_F(EnemiesTest, FireStartsOnlyWithin1000Units) {
    PlaceAhead(0, 1000);
    for (int frame = 0; frame < 200; ++frame)
        UpdateEnemies(game);
    EXPECT_EQ(game.enemies[0].fireTimer, 0);
    EXPECT_EQ(game.health, 100);

    SetUp();
    PlaceAhead(0, 999);
    bool started = false;
    for (int frame = 0; frame < 200 && !started; ++frame) {
        UpdateEnemies(game);
        started = game.enemies[0].fireTimer == 15;
    }
    EXPECT_TRUE(started);
}

// The box 143 to 177 by 103 to 137 is the anchor ±17, the largest ring: 35 by 35 pixels. Anything
// lit in it must be red or yellow, and outside it only the radar dot may be lit, hence lit + 1.
TEST_F(EnemiesTest, ExplodingEnemiesShowRingsAndSparksAndStillStartFires) {
    // 999 ahead, the anchor is (160, 120) and the size 12.5: step 3 rolls the rings of
    // radius 7 to 17, each with sparks within 10 pixels of the anchor.
    bool red = false, yellow = false;
    int fireStarts = 0;
    for (uint32_t seed = 1; seed <= 100; ++seed) {
        SCOPED_TRACE(seed);
        SetUp();
        headless::SetSeed(seed);
        Randomize();
        PlaceAhead(0, 999).state = 3;
        UpdateEnemies(game);
        EXPECT_EQ(game.sparkCount, 0);  // enemy sparks do not score
        for (int32_t radius = 7; radius <= 17; ++radius) {
            const uint8_t top = PixelAt(160, 120 - radius);
            EXPECT_TRUE(top == Red || top == Yellow) << "ring " << radius;
            red = red || top == Red;
            yellow = yellow || top == Yellow;
        }
        const int redAndYellow =
            CountColour(Red, 143, 103, 177, 137) + CountColour(Yellow, 143, 103, 177, 137);
        const int lit = 35 * 35 - CountColour(0, 143, 103, 177, 137);
        EXPECT_EQ(lit, redAndYellow) << "only red and yellow around the anchor";
        EXPECT_EQ(320 * 200 - CountColour(0), lit + 1) << "elsewhere only the radar dot";
        EXPECT_TRUE(game.enemies[0].fireTimer == 0 || game.enemies[0].fireTimer == 15);
        fireStarts += game.enemies[0].fireTimer == 15 ? 1 : 0;
    }
    EXPECT_TRUE(red);
    EXPECT_TRUE(yellow);
    EXPECT_GT(fireStarts, 0);  // within 1000 units an exploding enemy rolls for fire too
}

struct DetailCase {
    int16_t distance;
    bool shadow;
    bool highlight;
};

// The size comments follow (2000 - distance) / 80: 1300 gives 8.75, and 800 gives 15. From the
// cases, a shadow starts at size 10 and a highlight at 15.
TEST_F(EnemiesTest, NearerHelicoptersShowMoreDetail) {
    const DetailCase cases[] = {
        {.distance = 1300, .shadow = false, .highlight = false},  // size 8.75
        {.distance = 1200, .shadow = true, .highlight = false},   // 10
        {.distance = 900, .shadow = true, .highlight = false},    // 13.75
        {.distance = 800, .shadow = true, .highlight = true},     // 15
        {.distance = 700, .shadow = true, .highlight = true},     // 16.25
    };
    for (const DetailCase& c : cases) {
        SCOPED_TRACE(c.distance);
        SetUp();
        PlaceAhead(0, c.distance);
        UpdateEnemies(game);
        EXPECT_EQ(PixelAt(160, 120), LightCyan);  // body and mast meet at the anchor
        EXPECT_EQ(CountColour(DarkGray) > 0, c.shadow);
        EXPECT_EQ(CountColour(White) > 0, c.highlight);
        // At 800 units the red tip lies at 160 + 15 = 175, and it is drawn only with the
        // highlight.
        const auto tip = static_cast<int32_t>(160 + (2000 - c.distance) / 80.0);
        EXPECT_EQ(PixelAt(tip, 120) == Red, c.highlight);
        // The radar dot lies in column 290, row 170 - distance / 100: 157 at 1300 units.
        const auto radarRow = static_cast<int32_t>(170 - c.distance / 100.0);
        EXPECT_EQ(PixelAt(290, radarRow), Red);
    }
}

// A gun hit sets state 2, and each frame adds one, so states 2 to 15 fill 14 frames. The enemy
// still counts in the frame it turns kDestroyed and drops out of enemiesLeft and sight one frame
// later.
TEST_F(EnemiesTest, HitEnemyExplodesFor14FramesAndStaysGone) {
    PlaceAhead(0, 500);
    game.crossX = 160.0;
    game.crossY = 120.0;
    game.gunTimer = 1;
    UpdateEnemies(game);
    EXPECT_EQ(game.enemies[0].state, 2);
    EXPECT_EQ(game.enemyInSight, 1);
    game.gunTimer = 0;
    for (int frame = 1; frame <= 13; ++frame)
        UpdateEnemies(game);
    EXPECT_EQ(game.enemies[0].state, 15);
    EXPECT_EQ(game.enemyInSight, 1);  // exploding, still under the crosshair
    EXPECT_EQ(game.enemiesLeft, 1);
    UpdateEnemies(game);
    EXPECT_EQ(game.enemies[0].state, kDestroyed);
    UpdateEnemies(game);
    EXPECT_EQ(game.enemiesLeft, 0);
    EXPECT_EQ(game.enemyInSight, 0);
}

// A hit sets state 2 even on an enemy that is already exploding, so its explosion starts over.
TEST_F(EnemiesTest, AHitRestartsARunningExplosion) {
    PlaceAhead(0, 500).state = 9;
    game.crossX = 160.0;
    game.crossY = 120.0;
    game.gunTimer = 3;  // any running gun phase hits enemies
    UpdateEnemies(game);
    EXPECT_EQ(game.enemies[0].state, 2);
}

struct EnemyWindowCase {
    const char* name;
    double crossX, crossY;
    int16_t gunTimer, missileTimer;
    int16_t stateAfter;
    uint8_t inSight;
};

// The row 112.5 lies exactly 10 from the anchor and misses, while 112.6 hits, so the window's edge
// is exclusive. The missile hits at timer 39 only, whatever the crosshair, which stays far away at
// 40, 40 in both missile cases.
TEST_F(EnemiesTest, GunHitsUnderTheCrosshairAndTheMissileInItsBox) {
    // At 400 units straight ahead the anchor is (160, 122.5) and the window half-size 10.
    const EnemyWindowCase cases[] = {
        {.name = "under the crosshair, no shot",
         .crossX = 160,
         .crossY = 122.5,
         .gunTimer = 0,
         .missileTimer = 0,
         .stateAfter = 0,
         .inSight = 1},
        {.name = "gun",
         .crossX = 160,
         .crossY = 122.5,
         .gunTimer = 1,
         .missileTimer = 0,
         .stateAfter = 2,
         .inSight = 1},
        {.name = "gun, row on the edge",
         .crossX = 160,
         .crossY = 112.5,
         .gunTimer = 2,
         .missileTimer = 0,
         .stateAfter = 0,
         .inSight = 0},
        {.name = "gun, row just inside",
         .crossX = 160,
         .crossY = 112.6,
         .gunTimer = 2,
         .missileTimer = 0,
         .stateAfter = 2,
         .inSight = 1},
        {.name = "gun, crosshair elsewhere",
         .crossX = 40,
         .crossY = 40,
         .gunTimer = 1,
         .missileTimer = 0,
         .stateAfter = 0,
         .inSight = 0},
        {.name = "missile before its burst",
         .crossX = 40,
         .crossY = 40,
         .gunTimer = 0,
         .missileTimer = 38,
         .stateAfter = 0,
         .inSight = 0},
        {.name = "missile burst",
         .crossX = 40,
         .crossY = 40,
         .gunTimer = 0,
         .missileTimer = 39,
         .stateAfter = 2,
         .inSight = 0},
    };
    for (const EnemyWindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        PlaceAhead(0, 400, 2.5);
        game.crossX = c.crossX;
        game.crossY = c.crossY;
        game.gunTimer = c.gunTimer;
        game.missileTimer = c.missileTimer;
        UpdateEnemies(game);
        EXPECT_EQ(game.enemies[0].state, c.stateAfter);
        EXPECT_EQ(game.enemyInSight, c.inSight);
    }
}

// Enemy 2 is exploding, enemy 3 lies beyond the range and enemy 4 is on the player's row, so 400
// beats 900. The anchor row 122.5 truncates to a lockY of 122.
TEST_F(EnemiesTest, NearestIntactEnemyWithinRangeIsTheLockCandidate) {
    game.lockX = 7;
    game.lockY = 9;
    PlaceAhead(0, 900);
    PlaceAhead(1, 400, 2.5);  // anchor (160, 122.5)
    PlaceAhead(2, 300).state = 4;
    PlaceAhead(3, 1500);
    PlaceEnemy(4, 5000, 5000, 3000);  // on the player's row
    UpdateEnemies(game);
    EXPECT_EQ(game.lockDistance, 400);
    EXPECT_EQ(game.lockX, 160);
    EXPECT_EQ(game.lockY, 122);

    SetUp();
    game.lockX = 7;
    game.lockY = 9;
    // Exactly 1000 is not a candidate, and the state-1 enemy is not intact. With no candidate,
    // lockDistance reads 2500 and lockX and lockY are left alone.
    PlaceAhead(0, 1000);  // not below lockRange 1000
    PlaceAhead(1, 200).state = 1;
    UpdateEnemies(game);
    EXPECT_EQ(game.lockDistance, 2500);
    EXPECT_EQ(game.lockX, 7);  // kept for ResolveLock
    EXPECT_EQ(game.lockY, 9);
}

// Offsets of 20 and 15 by 600 give sqrt(360400) = 600.33 and sqrt(360225) = 600.19. Both truncate
// to 600, and the later enemy does not take the lock on an equal whole distance.
TEST_F(EnemiesTest, OfTwoInTheSameWholeUnitTheEarlierKeepsTheLock) {
    PlaceEnemy(0, 4980, 4400, 3000);  // 600.33 away, column 150
    PlaceEnemy(1, 4985, 4400, 3000);  // 600.19 away, column 152
    UpdateEnemies(game);
    EXPECT_EQ(game.lockDistance, 600);
    EXPECT_EQ(game.lockX, 150);
}

// Enemy 0 is nearer at 400 but is hit this frame. The lock goes to enemy 1 at sqrt(100² + 800²) =
// 806.2, truncated to 806.
TEST_F(EnemiesTest, EnemyHitThisFrameIsNoCandidate) {
    PlaceAhead(0, 400, 2.5);
    PlaceEnemy(1, 4900, 4200, 3000);  // 806 away, column 124: outside the window
    game.crossX = 160.0;
    game.crossY = 122.5;
    game.gunTimer = 1;
    UpdateEnemies(game);
    EXPECT_EQ(game.enemies[0].state, 2);
    EXPECT_EQ(game.enemies[1].state, kIntact);
    EXPECT_EQ(game.lockDistance, 806);
    EXPECT_EQ(game.lockX, 124);
}

}  // namespace
