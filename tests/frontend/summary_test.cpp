// The summary: how a game ended, its score and time, and the text over the picture.
#include "frontend/summary.h"

#include <gtest/gtest.h>

#include <cstring>

#include "demo/demo_format.h"
#include "platform/platform.h"

namespace {

TEST(Summary, TheEndingIsTheOneTheGameRecorded) {
    const struct {
        GameEnding ending;
        const char* text;
    } cases[] = {{GameEnding::Left, "AI PARASIT LUPTA"},
                 {GameEnding::Crashed, "TE-AI PRABUSIT"},
                 {GameEnding::ShotDown, "AI FOST DOBORAT"},
                 {GameEnding::AllDestroyed, "TOTI INAMICII DISTRUSI"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        GameState game;
        game.ending = c.ending;
        game.altitude = 1;  // a crash's altitude, whatever the ending: it decides nothing
        const FlightRecord record = RecordFlight(game, 1, 2);
        EXPECT_EQ(record.ending, c.ending);
        static Overlay overlay, expected;
        BuildSummaryOverlay(overlay, record, true);
        ClearOverlay(expected, true);
        OverlayText(expected, 160, 48, c.text, Yellow);
        int matching = 0, yellow = 0;
        for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) {
            if (expected.pixels[i] != Yellow) continue;
            ++yellow;
            matching += overlay.pixels[i] == Yellow;
        }
        EXPECT_EQ(matching, yellow) << "the ending's line";
    }
}

TEST(Summary, RecordScoresAsTheStatusLineWithoutTouchingTheGame) {
    GameState game;
    game.enemiesLeft = 7;
    game.gunShots = 20;
    game.missileShots = 2;
    game.score = -5;
    const FlightRecord record = RecordFlight(game, 1234, 2405);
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
    BuildSummaryOverlay(overlay,
                        {.seed = 42,
                         .frames = 600,
                         .ending = GameEnding::AllDestroyed,
                         .score = 250,
                         .enemiesDestroyed = 10},
                        true);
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

// What helped the flight is said under its ending, in red: god mode alone in
// words, the others by name; a flight flown alone has no such line.
TEST(Summary, TheAssistsAreMarkedUnderTheEnding) {
    char line[64];
    DescribeAssists(kAssistGodMode | kAssistRewound, line, sizeof(line));
    EXPECT_STREQ(line, "GOD MODE+DERULAT");
    DescribeAssists(kAssistLoadedState | kAssistTakenOver, line, sizeof(line));
    EXPECT_STREQ(line, "SALVARE+PRELUAT");
    DescribeAssists(kAssistsKnown, line, sizeof(line));
    EXPECT_LE(std::strlen(line) * 8, 272u) << "it fits the box: " << line;
    for (uint8_t assists :
         {uint8_t{0}, uint8_t{kAssistGodMode}, uint8_t{kAssistRewound}, uint8_t{kAssistsKnown}}) {
        SCOPED_TRACE(int{assists});
        static Overlay overlay;
        FlightRecord record = {
            .seed = 1, .frames = 20, .ending = GameEnding::Left, .score = 0, .enemiesDestroyed = 0};
        record.assists = assists;
        BuildSummaryOverlay(overlay, record, true);
        int red = 0;
        for (int y = 54; y <= 62; ++y) {
            for (int x = 24; x <= 295; ++x)
                red += overlay.pixels[y * kScreenWidth + x] == LightRed;
        }
        EXPECT_EQ(red > 40, assists != 0);
    }
}

// Colours in rows top to bottom (of the 8 of a line of text centred on y) within
// the box.
int CountIn(const Overlay& overlay, int y, uint8_t colour) {
    int count = 0;
    for (int row = y - 4; row <= y + 3; ++row) {
        for (int x = 0; x < kScreenWidth; ++x)
            count += overlay.pixels[row * kScreenWidth + x] == colour;
    }
    return count;
}

// With the log's best flights the box takes the screen's height: five rows under
// the flight's own lines, the flight just flown in green where it ranks, or its
// place below in green, and the best assisted flight apart in red; every line in
// the box and none over another.
TEST(Summary, TheHallOfFameListsTheBestAndMarksTheFlightJustFlown) {
    const FlightRecord record = {
        .seed = 7, .frames = 600, .ending = GameEnding::Left, .score = 300, .enemiesDestroyed = 3};
    struct Case {
        int64_t rank;
        bool assisted;
    };
    for (const Case c : {Case{3, false}, Case{12, true}, Case{0, true}}) {
        SCOPED_TRACE(c.rank);
        HallOfFameRows hall;
        hall.count = kHallOfFameRows;
        for (int i = 0; i < kHallOfFameRows; ++i) {
            hall.best[i] = {.score = 900 - 100 * i,
                            .enemiesDestroyed = 9 - i,
                            .frames = 1200,
                            .startedAt = 1'700'000'000,
                            .justFlown = i + 1 == c.rank};
        }
        hall.rank = c.rank;
        hall.hasAssisted = c.assisted;
        hall.assisted = {.score = 2000,
                         .enemiesDestroyed = 10,
                         .frames = 900,
                         .startedAt = 1,
                         .justFlown = c.rank == 0};
        static Overlay overlay;
        BuildSummaryOverlay(overlay, record, true, hall);
        for (int i = 0; i < kHallOfFameRows; ++i) {
            const int y = 86 + 10 * i;
            const bool justFlown = i + 1 == c.rank;
            EXPECT_GT(CountIn(overlay, y, justFlown ? LightGreen : White), 150) << "row " << i;
            EXPECT_EQ(CountIn(overlay, y, justFlown ? White : LightGreen), 0) << "row " << i;
        }
        EXPECT_EQ(CountIn(overlay, 138, LightGreen) > 50, c.rank > kHallOfFameRows);
        EXPECT_GT(CountIn(overlay, 148, c.rank == 0 ? LightGreen : LightRed), c.assisted ? 50 : -1);
        EXPECT_GT(CountIn(overlay, 74, Yellow), 50) << "the hall's title";
        EXPECT_GT(CountIn(overlay, 30, White), 50) << "the flight's score stays";
        for (int y = 0; y < kScreenHeight; ++y) {
            for (int x = 0; x < kScreenWidth; ++x) {
                const bool inBox = x >= 16 && x <= 303 && y >= 2 && y <= 197;
                EXPECT_EQ(overlay.pixels[y * kScreenWidth + x] != kSeeThrough, inBox)
                    << x << "," << y;
            }
        }
    }
}

}  // namespace
