// The scenery pass: the far-to-near exchange sort, drawing by kind, explosions with
// their sparks, and the house hit tests.
#include <algorithm>
#include <vector>

#include "tests/world/world_fixture.h"

namespace {

using SceneryTest = WorldTest;

// Records are scattered around the player's start with random kinds, four are destroyed, and two
// passes are run; each pass must leave the destroyed records in their own slots and the live ones
// in non-increasing distance.
TEST_F(SceneryTest, LiveRecordsEndFarToNearAroundDestroyedOnes) {
    for (SceneryObject& object : game.scenery) {
        object = {Low16(Random(4000) + 3000),
                  Low16(Random(4000) + 3000),
                  0,
                  static_cast<int16_t>(Random(4)),
                  kIntact,
                  0.0};
        if (object.kind == Cloud) object.height = 18000;
    }
    // Destroyed records sit at the front, in the middle and far into the array, so the sort must
    // step over them wherever they fall.
    const int destroyed[] = {0, 7, 100, 248};
    for (int index : destroyed)
        game.scenery[index].state = kDestroyed;
    // A copy taken before any pass, so the destroyed records' positions can be checked against
    // where they started.
    const GameState before = game;

    // The second frame begins from the first frame's sorted array with the player moved, so the
    // pass must reorder an array that is already sorted for another point.
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        UpdateScenery(game);
        for (int index : destroyed) {
            EXPECT_EQ(game.scenery[index].x, before.scenery[index].x);
            EXPECT_EQ(game.scenery[index].y, before.scenery[index].y);
        }
        // Larger than any distance these positions can give, so the first live record always
        // passes the ordering check.
        double previous = 1e9;
        int live = 0;
        for (const SceneryObject& object : game.scenery) {
            if (object.state >= kDestroyed) continue;
            ++live;
            // Exact equality: the pass must store, for every live record, the very distance that
            // DistanceFromPlayer gives for the current position.
            EXPECT_EQ(object.distance, DistanceFromPlayer(game, object.x, object.y));
            EXPECT_LE(object.distance, previous);
            previous = object.distance;
        }
        // Sorting moves whole records but must not change any state, so exactly the four destroyed
        // ones stay destroyed.
        EXPECT_EQ(live, kSceneryCount - 4);
        // Moving the player makes the second pass sort from a new point.
        game.posX = 4321.0;  // the second frame sorts a new order from the first
        game.posY = 6789.0;
    }
}

// Each record's height field carries its label, because the sort moves whole records and height is
// the field the test reads back.
struct SortCase {
    int16_t distances[3];  // of the records labelled 1, 2, 3, in array order
    int16_t labels[3];     // labels in array order after the pass
};

// Each distance as a point straight ahead, or off to the side for the second 500.
SceneryObject& PlaceAtDistance(SceneryObject& object, int16_t distance, bool aside) {
    // 300 across and 400 along give exactly 500, so a second record at 500 has the same distance
    // as the first but stands at a different point.
    if (aside) {
        object.x = 5000 - 300;  // 300 across, 400 along: 500
        object.y = 5000 - 400;
    } else {
        object.x = 5000;
        // On the player's column, so the distance is just the difference in y.
        object.y = Low16(5000 - distance);
    }
    return object;
}

// Trace of {300, 900, 500}: i = 0 swaps label 1 with label 2 (900 > 300), giving 2, 1, 3; 500 is
// not greater than 900, so no swap there; i = 1 swaps label 1 with label 3 (500 > 300), giving 2,
// 3, 1.
TEST_F(SceneryTest, OnlyAStrictlyGreaterDistanceExchanges) {
    // The pass keeps comparing against the record now at i, so equal distances can
    // still change order through a third, farther record.
    const SortCase cases[] = {
        {.distances = {500, 500, 300}, .labels = {1, 2, 3}},
        {.distances = {900, 500, 500}, .labels = {1, 2, 3}},
        {.distances = {500, 500, 900}, .labels = {3, 2, 1}},
        {.distances = {300, 500, 900}, .labels = {3, 2, 1}},
        {.distances = {300, 900, 500}, .labels = {2, 3, 1}},
    };
    // Index 1 is checked afterwards to be still destroyed, so the pass must leave records between
    // the placed ones where they are.
    const int slots[] = {0, 2, 5};  // destroyed records between them stay put
    for (const SortCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.distances[0] << " " << c.distances[1] << " " << c.distances[2]);
        // Resets the fixture for each case so earlier placements and labels do not carry over.
        SetUp();
        bool seen500 = false;
        for (int k = 0; k < 3; ++k) {
            // The position given here is overwritten right away by PlaceAtDistance.
            SceneryObject& object = Place(slots[k], GrassStrip, 0, 0);
            object.height = static_cast<int16_t>(k + 1);  // the label
            // Only the second record at 500 goes aside; the first stays on the column.
            const bool aside = c.distances[k] == 500 && seen500;
            seen500 = seen500 || c.distances[k] == 500;
            PlaceAtDistance(object, c.distances[k], aside);
        }
        UpdateScenery(game);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(game.scenery[slots[k]].height, c.labels[k]);
        EXPECT_EQ(game.scenery[1].state, kDestroyed);
    }
}

struct KindPixel {
    SceneryKind kind;
    int16_t distance;
    int16_t height;
    int32_t x, y;
    Colour colour;
};

// Each case draws one object alone and samples a single pixel; for a house, the wall lies 5 rows
// above the anchor and the roof 15 above it.
TEST_F(SceneryTest, EachKindIsDrawnAroundItsAnchor) {
    // Straight ahead at 400 units a ground object's anchor is (160, 137.5).
    const KindPixel cases[] = {
        // Wall.
        {.kind = House, .distance = 400, .height = 0, .x = 160, .y = 132, .colour = LightGreen},
        // Roof.
        {.kind = House, .distance = 400, .height = 0, .x = 160, .y = 122, .colour = Brown},
        // 60 wide, 30 high.
        {.kind = Hill, .distance = 400, .height = 0, .x = 160, .y = 125, .colour = Brown},
        // Near the left foot.
        {.kind = Hill, .distance = 400, .height = 0, .x = 133, .y = 136, .colour = Brown},
        {.kind = GrassStrip,
         .distance = 400,
         .height = 0,
         .x = 160,
         .y = 137,
         .colour = LightGreen},
        {.kind = GrassStrip,
         .distance = 400,
         .height = 0,
         .x = 151,
         .y = 137,
         .colour = LightGreen},
        // Lifted 50 above its row 113
        {.kind = Cloud, .distance = 1000, .height = 20000, .x = 160, .y = 66, .colour = White},
        {.kind = Cloud, .distance = 1000, .height = 20000, .x = 160, .y = 57, .colour = DarkGray},
        {.kind = Cloud, .distance = 1000, .height = 20000, .x = 178, .y = 63, .colour = LightGray},
        {.kind = Cloud, .distance = 1000, .height = 20000, .x = 135, .y = 63, .colour = White},
    };
    for (const KindPixel& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " at " << c.x << ", " << c.y);
        // Restarts the fixture so each case draws on its own, with no shapes left from the case
        // before.
        SetUp();
        PlaceAhead(0, c.kind, c.distance, c.height);
        UpdateScenery(game);
        EXPECT_EQ(PixelAt(c.x, c.y), c.colour);
    }
}

// In the projection test a rollTerm of 60 gave a tiltFactor of 1/3, so 90 gives 0.5; over the
// strip's half width of 10 each end moves 5 rows, the right end up and the left end down.
TEST_F(SceneryTest, RollTiltsTheShapes) {
    game.rollTerm = 90.0;  // tilt 0.5: the right end rises
    PlaceAhead(0, GrassStrip, 400);
    UpdateScenery(game);
    EXPECT_EQ(PixelAt(150, 142), LightGreen);  // (150, 142.5) to (170, 132.5)
    EXPECT_EQ(PixelAt(170, 132), LightGreen);
    EXPECT_NE(PixelAt(150, 137), LightGreen);  // where the level strip would lie
    EXPECT_NE(PixelAt(170, 137), LightGreen);
}

// Forty seeds each draw one frame of a house already in its explosion; every frame must add 11 to
// sparkCount, advance the state by one, and light only the two spark colours inside the wide box.
TEST_F(SceneryTest, ExplodingHouseShowsElevenPairsOfSparksNearItsAnchor) {
    // Anchor (160, 137.5): each pass puts a wide spark within 10 pixels of it, on rows
    // 127 to 146 and columns 150 to 169, and a near one within 5, on rows 132 to 141 and
    // columns 155 to 164, both green or yellow.
    int wideLeft = 319, wideRight = 0, wideTop = 199, wideBottom = 0;
    int lit = 0, litNear = 0, green = 0, yellow = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        SetUp();
        // A new seed for each pass, so the spark positions differ from pass to pass and together
        // cover the box.
        headless::SetSeed(seed);
        Randomize();
        PlaceAhead(0, House, 400).state = 5;
        UpdateScenery(game);
        EXPECT_EQ(game.sparkCount, 11);
        EXPECT_EQ(game.scenery[0].state, 6);
        int litThisPass = 0;
        for (int32_t y = 0; y < 200; ++y) {
            for (int32_t x = 0; x < 320; ++x) {
                const uint8_t colour = PixelAt(x, y);
                // Colour 0 is the empty background; any other pixel must be a spark.
                if (colour == 0) continue;
                ++litThisPass;
                EXPECT_TRUE(colour == LightGreen || colour == Yellow) << x << ", " << y;
                EXPECT_TRUE(x >= 150 && x <= 169 && y >= 127 && y <= 146) << x << ", " << y;
                wideLeft = std::min(wideLeft, x);
                wideRight = std::max(wideRight, x);
                wideTop = std::min(wideTop, y);
                wideBottom = std::max(wideBottom, y);
                litNear += x >= 155 && x <= 164 && y >= 132 && y <= 141 ? 1 : 0;
                green += colour == LightGreen ? 1 : 0;
                yellow += colour == Yellow ? 1 : 0;
            }
        }
        // Eleven pairs light at most 22 pixels; sparks that land on the same pixel light fewer.
        EXPECT_LE(litThisPass, 22);
        lit += litThisPass;
    }
    // Over the forty passes the sparks must reach every edge of the wide box, not just stay inside
    // it.
    EXPECT_EQ(wideLeft, 150);
    EXPECT_EQ(wideRight, 169);
    EXPECT_EQ(wideTop, 127);
    EXPECT_EQ(wideBottom, 146);
    // Half the sparks are near ones, and a wide one falls in the near box one time in four.
    EXPECT_GT(litNear * 2, lit);
    EXPECT_GT(yellow, 0);
    EXPECT_GT(green, yellow);  // a pass is yellow one time in five
}

// sparkCount stops at 32767, the int16_t maximum: 32760 plus 11 would pass it, so it stops there,
// and a further frame leaves it unchanged.
TEST_F(SceneryTest, SparkCountStopsAtTheTop) {
    PlaceAhead(0, House, 400).state = 1;
    game.sparkCount = 32760;
    UpdateScenery(game);
    EXPECT_EQ(game.sparkCount, 32767);
    UpdateScenery(game);
    EXPECT_EQ(game.sparkCount, 32767);
}

// At 2100 the house lies beyond the viewing range of 2000, so it is never projected and no sparks
// are counted, yet its state still advances each frame; from 15 it becomes destroyed and then
// stays destroyed.
TEST_F(SceneryTest, ExplosionsRunOffScreenAndEndDestroyed) {
    PlaceAhead(0, House, 2100).state = 14;
    UpdateScenery(game);
    EXPECT_EQ(game.scenery[0].state, 15);
    EXPECT_EQ(game.sparkCount, 0);
    UpdateScenery(game);
    EXPECT_EQ(game.scenery[0].state, kDestroyed);
    UpdateScenery(game);
    EXPECT_EQ(game.scenery[0].state, kDestroyed);
}

// The hit moves the state from 0 to 1 but the house is still drawn whole; each of the next 14
// frames adds 11 sparks while the state climbs to 15, and the frame after that ends it.
TEST_F(SceneryTest, HitHouseIsDrawnIntactThenExplodesFor15Frames) {
    PlaceAhead(0, House, 400);
    game.crossY = 137.5;
    // A gunTimer of 1 is the firing frame; the gun-case table shows that a gunTimer of 2 does not
    // hit.
    game.gunTimer = 1;
    UpdateScenery(game);
    EXPECT_EQ(game.scenery[0].state, 1);
    EXPECT_EQ(PixelAt(160, 132), LightGreen);  // still the wall in the frame of the hit
    game.gunTimer = 0;
    for (int frame = 1; frame <= 14; ++frame)
        UpdateScenery(game);
    EXPECT_EQ(game.scenery[0].state, 15);
    EXPECT_EQ(game.sparkCount, 14 * 11);
    UpdateScenery(game);
    EXPECT_EQ(game.scenery[0].state, kDestroyed);
}

struct GunCase {
    const char* name;
    SceneryKind kind;
    int16_t x, y;
    int16_t state;
    int16_t gunTimer;
    double crossX, crossY;
    int16_t stateAfter;
};

// The window is strict: a crosshair exactly 10 from the anchor (row 127.5, column 150) misses,
// while 127.6 and 150.1 hit. A house already exploding keeps counting on (3 to 4) rather than
// going back to 1.
TEST_F(SceneryTest, GunHitsOnlyIntactHousesInsideTheCrosshairWindow) {
    // A house straight ahead at 400: anchor (160, 137.5), window half-size 10.
    const GunCase cases[] = {
        {.name = "house under the crosshair",
         .kind = House,
         .x = 5000,
         .y = 4600,
         .state = 0,
         .gunTimer = 1,
         .crossX = 160,
         .crossY = 137.5,
         .stateAfter = 1},
        {.name = "hill",
         .kind = Hill,
         .x = 5000,
         .y = 4600,
         .state = 0,
         .gunTimer = 1,
         .crossX = 160,
         .crossY = 137.5,
         .stateAfter = 0},
        {.name = "grass strip",
         .kind = GrassStrip,
         .x = 5000,
         .y = 4600,
         .state = 0,
         .gunTimer = 1,
         .crossX = 160,
         .crossY = 137.5,
         .stateAfter = 0},
        {.name = "cloud",
         .kind = Cloud,
         .x = 5000,
         .y = 4600,
         .state = 0,
         .gunTimer = 1,
         .crossX = 160,
         .crossY = 137.5,
         .stateAfter = 0},
        {.name = "on the player's row",
         .kind = House,
         .x = 5400,
         .y = 5000,
         .state = 0,
         .gunTimer = 1,
         .crossX = 160,
         .crossY = 137.5,
         .stateAfter = 0},
        {.name = "beyond the range",
         .kind = House,
         .x = 5000,
         .y = 2900,
         .state = 0,
         .gunTimer = 1,
         .crossX = 160,
         .crossY = 137.5,
         .stateAfter = 0},
        {.name = "gun in its second frame",
         .kind = House,
         .x = 5000,
         .y = 4600,
         .state = 0,
         .gunTimer = 2,
         .crossX = 160,
         .crossY = 137.5,
         .stateAfter = 0},
        {.name = "already exploding",
         .kind = House,
         .x = 5000,
         .y = 4600,
         .state = 3,
         .gunTimer = 1,
         .crossX = 160,
         .crossY = 137.5,
         .stateAfter = 4},
        {.name = "row on the window's edge",
         .kind = House,
         .x = 5000,
         .y = 4600,
         .state = 0,
         .gunTimer = 1,
         .crossX = 160,
         .crossY = 127.5,
         .stateAfter = 0},
        {.name = "row just inside",
         .kind = House,
         .x = 5000,
         .y = 4600,
         .state = 0,
         .gunTimer = 1,
         .crossX = 160,
         .crossY = 127.6,
         .stateAfter = 1},
        {.name = "column on the window's edge",
         .kind = House,
         .x = 5000,
         .y = 4600,
         .state = 0,
         .gunTimer = 1,
         .crossX = 150,
         .crossY = 137.5,
         .stateAfter = 0},
        {.name = "column just inside",
         .kind = House,
         .x = 5000,
         .y = 4600,
         .state = 0,
         .gunTimer = 1,
         .crossX = 150.1,
         .crossY = 137.5,
         .stateAfter = 1},
    };
    for (const GunCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Place returns the record, so its state can be set in place before the pass.
        Place(0, c.kind, c.x, c.y).state = c.state;
        game.gunTimer = c.gunTimer;
        game.crossX = c.crossX;
        game.crossY = c.crossY;
        UpdateScenery(game);
        EXPECT_EQ(game.scenery[0].state, c.stateAfter);
    }
}

// The far house comes first after sorting but lies out of range, and the near one comes last but
// sits on the player's row, which is never projected; only the middle house is in the window, so
// the hit must not pass on to the houses drawn before or after it.
TEST_F(SceneryTest, UnseenHouseIsNotHitAfterOneThatWas) {
    Place(0, House, 5300, 5000);  // 300 away on the player's row
    Place(1, House, 5000, 4600);  // 400 ahead, sorted first, hit
    Place(2, House, 5000, 2000);  // beyond the range
    game.crossY = 137.5;
    game.gunTimer = 1;
    UpdateScenery(game);
    EXPECT_EQ(game.scenery[0].y, 2000);  // far to near
    EXPECT_EQ(game.scenery[0].state, kIntact);
    EXPECT_EQ(game.scenery[1].y, 4600);
    EXPECT_EQ(game.scenery[1].state, 1);
    EXPECT_EQ(game.scenery[2].y, 5000);
    EXPECT_EQ(game.scenery[2].state, kIntact);
}

TEST_F(SceneryTest, OneShotHitsEveryHouseInTheWindow) {
    Place(0, House, 5000, 4600);
    // One unit across at 400 puts this house one column from the other, still well inside the
    // window, so both are hit by the same shot.
    Place(1, House, 4999, 4600);  // column 159
    game.crossY = 137.5;
    game.gunTimer = 1;
    UpdateScenery(game);
    EXPECT_EQ(game.scenery[0].state, 1);
    EXPECT_EQ(game.scenery[1].state, 1);
}

struct BoxCase {
    int16_t x, y;  // house position; the player is at (5000, 5000), altitude 3000
    int16_t stateAfter;
};

// With the crosshair moved far off to (20, 20), a missile still hits houses inside a fixed box
// around the view: column 103 is inside and 95 is not; row 179.2 is inside, but row 180 is not,
// because the box is strict.
TEST_F(SceneryTest, MissileHitsHousesInTheBoxWhereverTheCrosshairIs) {
    const BoxCase cases[] = {
        {.x = 5000, .y = 4600, .stateAfter = 1},  // (160, 137.5)
        {.x = 4920, .y = 4600, .stateAfter = 1},  // column 103
        {.x = 4908, .y = 4600, .stateAfter = 0},  // column 95
        {.x = 5000, .y = 4939, .stateAfter = 1},  // row 179.2
        {.x = 5000, .y = 4940, .stateAfter = 0},  // row 180: not strictly inside
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        SetUp();
        Place(0, House, c.x, c.y);
        game.crossX = 20.0;
        game.crossY = 20.0;
        game.missileTimer = 39;
        UpdateScenery(game);
        EXPECT_EQ(game.scenery[0].state, c.stateAfter);
    }
}

}  // namespace
