// The view projection: bearings by quadrant, the fold across the seam, the screen
// mapping and the range guards.
#include <cmath>

#include "platform/page_hash.h"
#include "tests/support/game_quotients.h"
#include "tests/support/trigonometry_reference.h"
#include "tests/world/world_fixture.h"

namespace {

class ProjectionTest : public WorldTest {
protected:
    bool Project(int16_t x, int16_t y, int16_t height = 0, int16_t baseRow = 130,
                 RadarOffsets radar = RadarOffsets::Skip) {
        return ProjectPoint(game, x, y, height, DistanceFromPlayer(game, x, y), baseRow, radar,
                            view);
    }

    ViewProjection view = {};
};

struct BearingCase {
    int16_t offsetX;  // point minus player
    int16_t offsetY;
    double bearing;
};

TEST_F(ProjectionTest, BearingFollowsTheQuadrant) {
    // x grows toward the west, heading 0 looks toward +y.
    const BearingCase cases[] = {
        // Due north on the player's column.
        {.offsetX = 0, .offsetY = 500, .bearing = 0.0},
        // Due south on the player's column.
        {.offsetX = 0, .offsetY = -500, .bearing = 180.0},
        // North-east.
        {.offsetX = -500, .offsetY = 500, .bearing = 45.0},
        {.offsetX = -500, .offsetY = -500, .bearing = 135.0},
        {.offsetX = 500, .offsetY = -500, .bearing = 225.0},
        {.offsetX = 500, .offsetY = 500, .bearing = 315.0},
        // Nearly due east, just north of the player's row.
        {.offsetX = -1000, .offsetY = 1, .bearing = 90.0 - 0.0572957},
    };
    for (const BearingCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offsetX << ", " << c.offsetY);
        ASSERT_TRUE(Project(static_cast<int16_t>(5000 + c.offsetX),
                            static_cast<int16_t>(5000 + c.offsetY)));
        EXPECT_NEAR(view.bearing, c.bearing, 1e-6);
    }
}

TEST_F(ProjectionTest, EveryBearingIsTheOneTheGameHasAlwaysStored) {
    // Every offset within viewing range, by fraction and quadrant, against a digest of
    // the bearings stored before the game had its own arctangent. -0 counts: it is the
    // bearing of a point due north on the player's column.
    uint64_t digests[game_quotients::kBlocks];
    for (uint64_t& digest : digests)
        digest = kFnvOffsetBasis;
    game_quotients::ForEachFraction([&](int p, int r) {
        const double offsets[4][2] = {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
        for (const auto& signs : offsets) {
            const double bearing = BearingOf(game, signs[0] * p, signs[1] * r);
            uint64_t& digest = digests[game_quotients::BlockOf(r)];
            digest = FnvAddBytes(digest, reinterpret_cast<const uint8_t*>(&bearing), 8);
        }
    });
    for (int block = 0; block < game_quotients::kBlocks; ++block) {
        EXPECT_EQ(digests[block], trigonometry_reference::kBearingDigests[block])
            << "denominators " << block * game_quotients::kRowsPerBlock + 1 << " to "
            << (block + 1) * game_quotients::kRowsPerBlock;
    }
    EXPECT_TRUE(std::signbit(BearingOf(game, 0, -500)));
}

struct FoldCase {
    double heading;  // against a point due north (bearing 0), so relAngle = heading
    double relAngle;
    int16_t screenX;
};

TEST_F(ProjectionTest, FoldsOnceAcrossTheSeamWith359) {
    const FoldCase cases[] = {
        {.heading = 0.0, .relAngle = 0.0, .screenX = 160},
        {.heading = 356.0, .relAngle = -3.0, .screenX = 175},
        {.heading = -356.0, .relAngle = 3.0, .screenX = 145},
        {.heading = 327.0, .relAngle = 327.0, .screenX = -1475},
        {.heading = 327.5, .relAngle = -31.5, .screenX = 317},
        {.heading = -327.0, .relAngle = -327.0, .screenX = 1795},
        {.heading = -327.5, .relAngle = 31.5, .screenX = 2},
        {.heading = 32.0, .relAngle = 32.0, .screenX = 0},
        {.heading = 32.1, .relAngle = 32.1, .screenX = 0},
        {.heading = -32.0, .relAngle = -32.0, .screenX = 320},
        {.heading = 10.3, .relAngle = 10.3, .screenX = 108},
    };
    for (const FoldCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "heading " << c.heading);
        game.heading = c.heading;
        ASSERT_TRUE(Project(5000, 5500));
        EXPECT_NEAR(view.relAngle, c.relAngle, 1e-9);
        EXPECT_EQ(view.screenX, c.screenX);
    }
}

TEST_F(ProjectionTest, PointsAcrossTheSeamComeBackIntoView) {
    // Heading 2, a point a little past bearing 358: relAngle -356.05 folds to 2.95.
    game.heading = 2.0;
    ASSERT_TRUE(Project(5034, 6000));
    EXPECT_NEAR(view.bearing, 358.0527, 1e-4);
    EXPECT_EQ(view.screenX, 145);
    // Heading 358, a point a little past bearing 2: relAngle 355.995 folds to -3.005.
    game.heading = 358.0;
    ASSERT_TRUE(Project(4965, 6000));
    EXPECT_NEAR(view.bearing, 2.0045, 1e-4);
    EXPECT_EQ(view.screenX, 175);
}

TEST_F(ProjectionTest, RowFollowsRollAndPitch) {
    game.heading = 15.0;  // relAngle 15 against a point due north
    game.pitchTerm = 10.5;
    ASSERT_TRUE(Project(5000, 5500));
    EXPECT_EQ(view.screenY, 119);  // trunc(130 - 10.5) whatever the angle while level
    game.rollTerm = 60.0;
    game.pitchTerm = 0.0;
    ASSERT_TRUE(Project(5000, 5500, 0, 120));
    EXPECT_EQ(view.screenY, 150);  // 15 / 30 * 60 + 120
    EXPECT_NEAR(view.tiltFactor, 1.0 / 3.0, 1e-15);
    EXPECT_DOUBLE_EQ(view.heightOffset, 6.0);  // (3000 - 0) / 500
    EXPECT_DOUBLE_EQ(view.size, 18.75);        // (2000 - 500) / 80
    ASSERT_TRUE(Project(5000, 5500, 8000));
    EXPECT_DOUBLE_EQ(view.heightOffset, -10.0);  // higher than the player: above the row
}

TEST_F(ProjectionTest, RadarOffsetsUseTheAngleBeforeTheFold) {
    game.heading = 356.0;  // relAngle 356, folded to -3 for the screen
    ASSERT_TRUE(Project(5000, 6000, 0, 120, RadarOffsets::Compute));
    const long double angle = 356.0L * kDegToRad;
    EXPECT_NEAR(view.radarX, 10.0 * static_cast<double>(sinl(angle)), 1e-12);
    EXPECT_NEAR(view.radarY, 10.0 * static_cast<double>(cosl(angle)), 1e-12);
    EXPECT_NEAR(view.relAngle, -3.0, 1e-12);
}

TEST_F(ProjectionTest, PlayersOwnRowIsNeverProjected) {
    EXPECT_FALSE(Project(4990, 5000));  // 10 units away, but deltaY is 0
    EXPECT_FALSE(Project(5000, 5000));
    EXPECT_TRUE(Project(4990, 4999));
}

TEST_F(ProjectionTest, ViewingRangeEndsAt2000) {
    ASSERT_TRUE(Project(5000, 3000));
    EXPECT_EQ(view.distance, 2000.0);
    EXPECT_EQ(view.size, 0.0);
    EXPECT_TRUE(Project(6200, 3400));  // 1200 across, 1600 along: 2000 too
    game.posY = 5000.5;                // now both lie a little beyond
    EXPECT_FALSE(Project(5000, 3000));
    EXPECT_FALSE(Project(6200, 3400));
}

}  // namespace
