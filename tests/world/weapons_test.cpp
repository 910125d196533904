// The weapons and the target lock: crosshair easing and colour, the gun and missile
// timelines with the frames in which they hit, the radar scope and the lock rules.
#include "tests/world/world_fixture.h"

namespace {

using WeaponsTest = WorldTest;

struct EaseCase {
    int16_t lock;
    double start;
    double positions[4];  // after each of four frames
};

TEST_F(WeaponsTest, CrosshairEasesFourPixelsAFrameAndRestsBesideThePoint) {
    const EaseCase cases[] = {
        // Rests 2 pixels short.
        {.lock = 158, .start = 152, .positions = {156, 156, 156, 156}},
        {.lock = 158, .start = 168, .positions = {164, 160, 156, 156}},
        // A multiple of 4 lands on the point.
        {.lock = 168, .start = 160, .positions = {164, 168, 168, 168}},
        {.lock = 160, .start = 160, .positions = {160, 160, 160, 160}},
        {.lock = 120, .start = 100, .positions = {104, 108, 112, 116}},
    };
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "lock " << c.lock << " from " << c.start);
        game.lockX = c.lock;
        game.lockY = c.lock;
        game.crossX = c.start;
        game.crossY = c.start;
        for (double expected : c.positions) {
            EaseCrosshair(game);
            EXPECT_EQ(game.crossX, expected);
            EXPECT_EQ(game.crossY, expected);
        }
    }
}

TEST_F(WeaponsTest, FirstFrameEasesTowardTheStartLockPoint) {
    RunWorldFrame();
    EXPECT_EQ(game.crossX, 156.0);  // from (160, 100) toward (0, 0)
    EXPECT_EQ(game.crossY, 96.0);
    EXPECT_EQ(game.lockX, 160);  // no enemy: the centre from now on
    EXPECT_EQ(game.lockY, 120);
    for (int frame = 0; frame < 10; ++frame)
        RunWorldFrame();
    EXPECT_EQ(game.crossX, 160.0);
    EXPECT_EQ(game.crossY, 120.0);
}

struct CrosshairCase {
    double x, y;
    Colour colour;
};

TEST_F(WeaponsTest, CrosshairIsRedWhenOneCoordinateIsCentred) {
    const CrosshairCase cases[] = {
        {.x = 160, .y = 120, .colour = Red},        {.x = 160, .y = 100, .colour = Red},
        {.x = 150, .y = 120, .colour = Red},        {.x = 156, .y = 96, .colour = Yellow},
        {.x = 160.5, .y = 120.5, .colour = Yellow},
    };
    for (const CrosshairCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        SetUp();
        game.crossX = c.x;
        game.crossY = c.y;
        DrawCrosshair(game);
        const Colour other = c.colour == Red ? Yellow : Red;
        EXPECT_GT(CountColour(c.colour), 20);
        EXPECT_EQ(CountColour(other), 0);
        const auto x = static_cast<int32_t>(c.x);
        const auto y = static_cast<int32_t>(c.y);
        EXPECT_EQ(PixelAt(x - 15, y), DarkGray);  // sight lines
        EXPECT_EQ(PixelAt(x, y + 15), DarkGray);
    }
}

TEST_F(WeaponsTest, GunRunsThreeFramesWithTracersInTheFirst) {
    const int16_t after[] = {2, 3, 0, 0};
    game.gunTimer = 1;
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        ClearDevice();
        UpdateGun(game);
        EXPECT_EQ(game.gunTimer, after[frame]);
        EXPECT_EQ(CountColour(LightRed) > 0, frame == 0);
        EXPECT_EQ(CountColour(White) > 0, frame == 0);
    }
}

TEST_F(WeaponsTest, HeldTriggerFiresEveryThirdFrame) {
    for (int frame = 0; frame < 9; ++frame)
        RunWorldFrame(1);
    EXPECT_EQ(game.gunShots, 3);
    for (int frame = 0; frame < 78; ++frame)
        RunWorldFrame(2);
    EXPECT_EQ(game.missileShots, 2);
}

TEST_F(WeaponsTest, MissileClimbsShrinksAndBurstsAt39) {
    game.missileTimer = 1;
    UpdateMissile(game);
    EXPECT_EQ(game.missileTimer, 2);
    EXPECT_EQ(PixelAt(160, 139), DarkGray);
    EXPECT_EQ(PixelAt(175, 139), DarkGray);  // radius 19.5
    EXPECT_EQ(CountColour(Red) + CountColour(Yellow), 0);

    SetUp();
    game.missileTimer = 38;
    UpdateMissile(game);
    EXPECT_EQ(game.missileTimer, 39);
    // Seventy rings around the centre, each of one colour, mostly red: the four
    // points on the axes belong to no other ring.
    int redRings = 0, yellowRings = 0;
    for (int32_t radius = 1; radius <= 70; ++radius) {
        SCOPED_TRACE(radius);
        const uint8_t top = PixelAt(160, 120 - radius);
        EXPECT_TRUE(top == Red || top == Yellow);
        EXPECT_EQ(PixelAt(160, 120 + radius), top);
        EXPECT_EQ(PixelAt(160 - radius, 120), top);
        EXPECT_EQ(PixelAt(160 + radius, 120), top);
        if (top == Red) ++redRings;
        if (top == Yellow) ++yellowRings;
    }
    EXPECT_GT(yellowRings, 0);
    EXPECT_GT(redRings, yellowRings);
    EXPECT_EQ(PixelAt(160, 49), 0);  // nothing beyond ring 70
    EXPECT_EQ(PixelAt(160, 191), 0);

    SetUp();
    game.missileTimer = 39;
    UpdateMissile(game);
    EXPECT_EQ(game.missileTimer, 0);
    EXPECT_EQ(CountColour(Red) + CountColour(Yellow) + CountColour(DarkGray),
              0);  // radius 0.5: nothing
}

TEST_F(WeaponsTest, RadarScopeShowsTheLockRange) {
    DrawRadarScope(game);
    EXPECT_EQ(PixelAt(290, 170), Blue);
    EXPECT_EQ(PixelAt(298, 170), LightGreen);  // lockRange 1000: radius 10
    EXPECT_EQ(PixelAt(302, 170), Yellow);      // radius 25
    EXPECT_EQ(PixelAt(313, 170), Yellow);
    game.lockRange = 200;
    DrawRadarScope(game);
    EXPECT_EQ(PixelAt(298, 170), Yellow);
}

TEST_F(WeaponsTest, RadarDotShowsWhereTheEnemyLiesFromTheNose) {
    RunWorldFrame();  // the first picture is never shown
    // Heading south, an enemy 1050 ahead and 350 to the west, which is on the right:
    // 3.5 pixels right of the centre and 10.5 above it.
    BringInEnemy(0, 1050, 350, 20000);
    RunWorldFrame();
    EXPECT_EQ(ShownPixelAt(293, 159), Red);
    EXPECT_EQ(CountShownColour(Red, 270, 150, 310, 190), 1);
}

struct ResolveCase {
    int16_t lockX, lockY, lockDistance;
    bool held;  // else dropped: the centre (160, 120) and no lock
};

TEST_F(WeaponsTest, LockOffTheDrawingSpaceIsDropped) {
    const ResolveCase cases[] = {
        {.lockX = 100, .lockY = 100, .lockDistance = 500, .held = true},
        {.lockX = 0, .lockY = 0, .lockDistance = 500, .held = true},
        // One past the edge still holds: faithful.
        {.lockX = 320, .lockY = 240, .lockDistance = 500, .held = true},
        {.lockX = 321, .lockY = 100, .lockDistance = 500, .held = false},
        {.lockX = -5, .lockY = 100, .lockDistance = 500, .held = false},
        {.lockX = 100, .lockY = 250, .lockDistance = 500, .held = false},
        {.lockX = 100, .lockY = -1, .lockDistance = 500, .held = false},
        {.lockX = 100, .lockY = 100, .lockDistance = 2500, .held = false},
    };
    for (const ResolveCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lockX << ", " << c.lockY << ", " << c.lockDistance);
        game.lockX = c.lockX;
        game.lockY = c.lockY;
        game.lockDistance = c.lockDistance;
        ResolveLock(game);
        EXPECT_EQ(game.lockX, c.held ? c.lockX : 160);
        EXPECT_EQ(game.lockY, c.held ? c.lockY : 120);
        EXPECT_EQ(game.lockDistance, c.held ? c.lockDistance : 2500);
    }
}

TEST_F(WeaponsTest, NearestCandidateOffScreenDropsTheLockEvenWithAnotherOnScreen) {
    game.lockRange = 2400;
    BringInEnemy(0, 300, -300, 3000);  // 424 away, far off to the side
    BringInEnemy(1, 1000, 0, 3000);    // 1000 away, straight ahead
    RunWorldFrame();
    EXPECT_EQ(game.lockDistance, 2500);
    EXPECT_EQ(game.lockX, 160);
    EXPECT_EQ(game.lockY, 120);
    game.enemies[0].state = kDestroyed;
    BringInEnemy(1, 1000, 0, 3000);  // the player has flown on
    RunWorldFrame();
    EXPECT_EQ(game.lockDistance, 1000);
    EXPECT_EQ(game.lockX, 160);
    EXPECT_EQ(game.lockY, 120);
}

// A house and an enemy whose anchors both lie in the crosshair's window at (160, 120),
// where it stays: nothing is within the lock range of 200.
class WeaponTimelineTest : public WeaponsTest {
protected:
    void SetUp() override {
        WeaponsTest::SetUp();
        mouseY = 108;  // sightY 12: pitchTerm 10
        game.crossX = 160.0;
        game.crossY = 120.0;
        game.lockX = 160;
        game.lockY = 120;
        game.lockRange = 200;
    }

    // Fires in the first frame, brings both targets in at the given frame and reports
    // whether each was hit in that frame.
    void RunUntil(int32_t fireRequest, int frameOfTargets, bool& houseHit, bool& enemyHit) {
        for (int frame = 0; frame <= frameOfTargets; ++frame) {
            if (frame == frameOfTargets) {
                BringInAhead(0, House, 400);   // anchor row about 120 + 7.5
                BringInEnemy(0, 250, 0, 500);  // 2500 below the player: anchor row about 120
            }
            RunWorldFrame(frame == 0 ? fireRequest : 0);
        }
        houseHit = game.scenery[0].state == 1;
        enemyHit = game.enemies[0].state == 2;
    }
};

TEST_F(WeaponTimelineTest, GunHitsHousesInTheFrameOfTheShotAndEnemiesThenAndNext) {
    for (int frame = 0; frame <= 3; ++frame) {
        SCOPED_TRACE(frame);
        SetUp();
        bool houseHit = false;
        bool enemyHit = false;
        RunUntil(1, frame, houseHit, enemyHit);
        EXPECT_EQ(houseHit, frame == 0);
        EXPECT_EQ(enemyHit, frame <= 1);
        EXPECT_EQ(game.gunShots, 1);
    }
}

TEST_F(WeaponTimelineTest, MissileBurstHitsEnemiesAt37AndHousesAt38) {
    for (int frame = 36; frame <= 39; ++frame) {
        SCOPED_TRACE(frame);
        SetUp();
        bool houseHit = false;
        bool enemyHit = false;
        RunUntil(2, frame, houseHit, enemyHit);
        EXPECT_EQ(houseHit, frame == 38);
        EXPECT_EQ(enemyHit, frame == 37);
        EXPECT_EQ(game.missileTimer, frame <= 37 ? frame + 2 : 0);
    }
}

}  // namespace
