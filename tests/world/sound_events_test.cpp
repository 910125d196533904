// The game's sounds through the headless backend, which keeps each announced
// event with its frame: every event comes in the frame it belongs to and never
// otherwise, and the rotor follows the throttle and health every frame.
#include <map>
#include <vector>

#include "tests/world/world_fixture.h"

namespace {

class SoundEventsTest : public WorldTest {
protected:
    // The frames (1 for the test's first) in which each sound was announced.
    std::map<Sound, std::vector<int>> Heard() const {
        std::map<Sound, std::vector<int>> heard;
        for (int i = 0; i < headless::SoundEventCount(); ++i) {
            const headless::SoundEvent event = headless::SoundEventAt(i);
            // InitGraph presented once; frame n runs after n presents.
            heard[event.sound].push_back(static_cast<int>(event.presentsBefore));
        }
        return heard;
    }

    void ExpectHeard(const std::map<Sound, std::vector<int>>& expected) const {
        const auto heard = Heard();
        for (const auto& [sound, frames] : expected) {
            const auto found = heard.find(sound);
            EXPECT_EQ(found == heard.end() ? std::vector<int>{} : found->second, frames)
                << "sound " << static_cast<int>(sound);
        }
        for (const auto& [sound, frames] : heard) {
            EXPECT_TRUE(expected.count(sound) == 1)
                << "unexpected sound " << static_cast<int>(sound) << " in frame " << frames[0];
        }
    }
};

TEST_F(SoundEventsTest, AGunBurstSoundsWhenTheGunTimerStarts) {
    for (int frame = 1; frame <= 7; ++frame)
        RunWorldFrame(1);
    EXPECT_EQ(game.gunShots, 3);
    ExpectHeard({{Sound::GunBurst, {1, 4, 7}}});
}

TEST_F(SoundEventsTest, AMissileSoundsAtItsLaunchNotAtItsBurst) {
    for (int frame = 1; frame <= 45; ++frame)
        RunWorldFrame(frame <= 3 ? 2 : 0);
    EXPECT_EQ(game.missileShots, 1);
    ExpectHeard({{Sound::MissileLaunch, {1}}});
}

TEST_F(SoundEventsTest, HitsOnAHouseAndAnEnemyAndTheLockSoundInTheirFrames) {
    mouseY = 108;  // sightY 12: pitchTerm 10, so both anchors lie on the crosshair
    game.crossX = 160.0;
    game.crossY = 120.0;
    game.lockX = 160;
    game.lockY = 120;
    game.lockRange = 200;
    RunWorldFrame();
    BringInAhead(0, House, 400);
    BringInEnemy(0, 250, 0, 500);
    RunWorldFrame(1);  // frame 2: the gun hits both; the enemy comes under the crosshair
    for (int frame = 3; frame <= 20; ++frame)
        RunWorldFrame();
    EXPECT_EQ(game.scenery[0].state, kDestroyed);
    EXPECT_EQ(game.enemies[0].state, kDestroyed);
    // The gun hits the enemy again in frame 3, which restarts its explosion quietly.
    ExpectHeard({{Sound::GunBurst, {2}},
                 {Sound::HouseHit, {2}},
                 {Sound::EnemyExplosion, {2}},
                 {Sound::LockGained, {2}}});
}

TEST_F(SoundEventsTest, EnemyFireSoundsInEveryFrameItCostsHealthAndWarnsBelow30) {
    game.health = 34;
    game.godMode = 1;  // the survival check restores the health once it is gone
    std::vector<int> hitFrames;
    int warningFrame = 0;
    BringInEnemy(0, 500, 0, 3000).fireTimer = 15;
    for (int frame = 1; frame <= 15; ++frame) {
        const int16_t before = game.health;
        RunWorldFrame();
        if (game.health < before) hitFrames.push_back(frame);
        if (before >= 30 && game.health < 30 && warningFrame == 0) warningFrame = frame;
    }
    ASSERT_FALSE(hitFrames.empty());
    ASSERT_NE(warningFrame, 0);
    const auto heard = Heard();
    EXPECT_EQ(heard.at(Sound::PlayerHit), hitFrames);
    EXPECT_EQ(heard.at(Sound::LowHealthWarning), std::vector<int>{warningFrame});
}

TEST_F(SoundEventsTest, ACrashAndBeingShotDownSoundInTheSurvivalCheck) {
    PlaceEnemy(0, 100, 100, 5000);  // far away, so that the game goes on until the crash
    game.altitude = 100;
    mouseY = 20;  // a steep dive: 30 units a frame
    int frame = 0;
    while (game.gameOver == 0 && frame < 10) {
        RunWorldFrame();
        ++frame;
    }
    EXPECT_EQ(frame, 4);
    ExpectHeard({{Sound::Crash, {frame}}});

    SetUp();
    PlaceEnemy(0, 100, 100, 5000);
    game.health = 0;
    RunWorldFrame();
    EXPECT_EQ(game.gameOver, 1);
    ExpectHeard({{Sound::ShotDown, {1}}});
}

TEST_F(SoundEventsTest, TheEndScreensSoundAsTheyBegin) {
    // After no frame: one page presented, by InitGraph.
    game.enemiesLeft = 3;
    RunEndScreen(game);
    ExpectHeard({{Sound::Melt, {1}}});

    SetUp();
    game.enemiesLeft = 0;
    headless::TypeKeyAfterPolls(5);
    RunEndScreen(game);
    ExpectHeard({{Sound::Victory, {1}}});
}

TEST_F(SoundEventsTest, TheRotorFollowsTheThrottleAndHealthEveryFrameAndWindsDownAtTheEnd) {
    headless::SetKey(kVkA, true);
    for (int frame = 1; frame <= 6; ++frame)
        RunWorldFrame();
    int16_t speed = 0, health = 0;
    uint64_t settings = 0;
    headless::RotorSetting(speed, health, settings);
    EXPECT_EQ(speed, 750);
    EXPECT_EQ(health, 100);
    EXPECT_EQ(settings, 6u);
    game.enemiesLeft = 4;
    RunEndScreen(game);
    headless::RotorSetting(speed, health, settings);
    EXPECT_EQ(health, 0) << "down: the rotor winds down under the end screen";
}

}  // namespace
