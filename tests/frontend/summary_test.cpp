// The summary: how a game ended, its score and time, and the text over the picture.
#include "frontend/summary.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/platform.h"

namespace {

struct EndCase {
    const char* name;
    int16_t enemiesLeft;
    uint8_t godMode;
    int16_t healthBefore;
    double altitude;
    EndReason reason;
};

TEST(Summary, HowTheGameEnded) {
    const EndCase cases[] = {
        {.name = "Escape",
         .enemiesLeft = 4,
         .godMode = 0,
         .healthBefore = 60,
         .altitude = 900,
         .reason = EndReason::Quit},
        {.name = "shot down",
         .enemiesLeft = 4,
         .godMode = 0,
         .healthBefore = 0,
         .altitude = 900,
         .reason = EndReason::ShotDown},
        {.name = "crashed",
         .enemiesLeft = 4,
         .godMode = 0,
         .healthBefore = 50,
         .altitude = 1,
         .reason = EndReason::Crashed},
        {.name = "Escape in god mode near the ground",
         .enemiesLeft = 4,
         .godMode = 1,
         .healthBefore = 0,
         .altitude = 1,
         .reason = EndReason::Quit},
        {.name = "the last enemy, even while shot down",
         .enemiesLeft = 0,
         .godMode = 0,
         .healthBefore = 0,
         .altitude = 1,
         .reason = EndReason::AllDestroyed},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameState game;
        game.enemiesLeft = c.enemiesLeft;
        game.godMode = c.godMode;
        game.altitude = c.altitude;
        EXPECT_EQ(JudgeEnd(game, c.healthBefore), c.reason);
    }
}

TEST(Summary, RecordScoresAsTheStatusLineWithoutTouchingTheGame) {
    GameState game;
    game.enemiesLeft = 7;
    game.gunShots = 20;
    game.missileShots = 2;
    game.score = -5;
    const FlightRecord record = RecordFlight(game, 100, 1234, 2405);
    EXPECT_EQ(record.enemiesDestroyed, 3);
    EXPECT_EQ(record.score, 96);  // 3 / (5 * 2 + 20 + 1) * 1000, truncated
    EXPECT_EQ(record.seed, 1234u);
    EXPECT_EQ(game.score, -5);
    char time[16];
    FormatFlightTime(record.frames, time, sizeof(time));
    EXPECT_STREQ(time, "2:00");
    FormatFlightTime(59 * 20 + 19, time, sizeof(time));
    EXPECT_STREQ(time, "0:59");
}

TEST(Summary, OverlayDimsThePictureAndWritesItsLinesInTheBox) {
    static Overlay overlay;
    BuildSummaryOverlay(overlay, {.seed = 42,
                                  .frames = 600,
                                  .reason = EndReason::AllDestroyed,
                                  .score = 250,
                                  .enemiesDestroyed = 10});
    EXPECT_TRUE(overlay.dimPicture);
    EXPECT_EQ(overlay.pixels[0], kSeeThrough) << "the picture shows round the box";
    int yellow = 0, white = 0, green = 0;
    for (int y = 36; y <= 167; ++y) {
        for (int x = 24; x <= 295; ++x) {
            const uint8_t pixel = overlay.pixels[y * kScreenWidth + x];
            EXPECT_NE(pixel, kSeeThrough);
            yellow += pixel == Yellow;
            white += pixel == White;
            green += pixel == LightGreen;
        }
    }
    EXPECT_GT(yellow, 50);  // the ending
    EXPECT_GT(white, 200);  // score, enemies, time, seed
    EXPECT_GT(green, 150);  // the three keys
}

}  // namespace
