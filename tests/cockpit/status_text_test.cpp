// The status texts and the score, checked through the pixels they leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "cockpit/cockpit.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/colour_print.h"

namespace {

constexpr int kScratchPage = 2;

struct Box {
    int left, top, right, bottom;  // inclusive; left > right when nothing is set
};

class StatusTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        BlankScreen();
        game.enemiesLeft = 10;  // the enemy pass has counted them
        SetText(game.statusText, "--S--");
    }

    // Blank pages, page 0 drawn on and shown, texts centred as after start-up.
    static void BlankScreen() {
        headless::Reset();
        InitGraph(15, 30001, "");
        SetTextJustify(1, 1);
    }

    // Draws texts on the blank scratch page, leaving page 0 active again.
    struct Piece {
        Colour colour;
        int y;
        std::string_view text;
    };
    static void RenderScratch(std::initializer_list<Piece> pieces) {
        SetActivePage(kScratchPage);
        ClearDevice();
        for (const Piece& piece : pieces) {
            SetColor(piece.colour);
            OutTextXY(159, piece.y, piece.text);
        }
        SetActivePage(0);
    }

    // Rows first to last of page 0 equal those of the scratch page.
    static void ExpectRowsMatchScratch(int first, int last) {
        const uint8_t* page = headless::Page(0);
        const uint8_t* scratch = headless::Page(kScratchPage);
        int mismatches = 0;
        for (int y = first; y <= last; ++y) {
            for (int x = 0; x < kScreenWidth; ++x) {
                if (page[y * kScreenWidth + x] != scratch[y * kScreenWidth + x]) ++mismatches;
            }
        }
        EXPECT_EQ(mismatches, 0) << "rows " << first << " to " << last;
    }

    // Bounding box of the set pixels of page 0 within rows first to last.
    static Box SetPixels(int first, int last) {
        Box box{kScreenWidth, kScreenHeight, -1, -1};
        const uint8_t* page = headless::Page(0);
        for (int y = first; y <= last; ++y) {
            for (int x = 0; x < kScreenWidth; ++x) {
                if (page[y * kScreenWidth + x] == 0) continue;
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
        return box;
    }

    // Draws the status text and checks the status line (rows 0 to 9) against text.
    void ExpectStatusLine(std::string_view text) {
        DrawStatusText(game);
        RenderScratch({{White, 5, text}});
        ExpectRowsMatchScratch(0, 9);
    }

    GameState game;
};

TEST_F(StatusTextTest, StartOfGameDrawsCompassStatusLineAndScoreOnly) {
    DrawStatusText(game);

    const std::string_view line = "RAI:10|PAGUBE:  0%|V: 300Km/h|H:  30m";
    ASSERT_EQ(line.size(), 37u);
    RenderScratch({{LightGreen, 25, "--S--"}, {White, 5, line}, {Red, 90, "SCOR:    0"}});
    ExpectRowsMatchScratch(0, kScreenHeight - 1);

    // The line's cells span columns 11 to 306 and rows 1 to 8; its first glyph
    // 'R' touches the top-left corner.
    Box box = SetPixels(0, 12);
    EXPECT_EQ(box.left, 11);
    EXPECT_EQ(box.top, 1);
    EXPECT_LE(box.right, 306);
    EXPECT_GE(box.right, 300);
    EXPECT_LE(box.bottom, 8);

    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(AsStringView(game.statusText), "    0");
    EXPECT_EQ(AsStringView(game.numberText), "  30");  // the height, last number formatted
}

// Each number in its place: reals rounded half away from zero, numbers longer
// than their places written whole.
TEST_F(StatusTextTest, EachNumberInItsPlace) {
    struct Case {
        const char* name;
        int16_t speed, enemiesLeft, health;
        double altitude;
        std::string_view line;
    };
    // clang-format off
    const Case cases[] = {
        {"312.5 km/h goes up",       625, 10, 100, 3000,    "RAI:10|PAGUBE:  0%|V: 313Km/h|H:  30m"},
        {"the slowest flight",        10, 10, 100, 3000,    "RAI:10|PAGUBE:  0%|V:   5Km/h|H:  30m"},
        {"0.01 m",                   600, 10, 100, 1,       "RAI:10|PAGUBE:  0%|V: 300Km/h|H:   0m"},
        {"1.5 m goes up",            600, 10, 100, 150,     "RAI:10|PAGUBE:  0%|V: 300Km/h|H:   2m"},
        {"just under a half",        600, 10, 100, 149.99,  "RAI:10|PAGUBE:  0%|V: 300Km/h|H:   1m"},
        {"the top of both ranges",  2000, 10, 100, 24500,   "RAI:10|PAGUBE:  0%|V:1000Km/h|H: 245m"},
        {"enemies below -9",         600, -15, 100, 3000,   "RAI:-15|PAGUBE:  0%|V: 300Km/h|H:  30m"},
        {"enemies below 0",          600, -5, 100, 3000,    "RAI:-5|PAGUBE:  0%|V: 300Km/h|H:  30m"},
        {"damage above 999",         600, 10, -1000, 3000,  "RAI:10|PAGUBE:1100%|V: 300Km/h|H:  30m"},
        {"damage is |100 - health|", 600, 10, 250, 3000,    "RAI:10|PAGUBE:150%|V: 300Km/h|H:  30m"},
        {"a height above 9999",      600, 10, 100, 1234567, "RAI:10|PAGUBE:  0%|V: 300Km/h|H:12346m"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlankScreen();
        game.speed = c.speed;
        game.enemiesLeft = c.enemiesLeft;
        game.health = c.health;
        game.altitude = c.altitude;
        ExpectStatusLine(c.line);
        // The height is the last number formatted.
        const std::string_view height = c.line.substr(c.line.rfind(':') + 1);
        EXPECT_EQ(AsStringView(game.numberText), height.substr(0, height.size() - 1));
    }
}

TEST_F(StatusTextTest, LongerLineStaysCentredOnColumn159) {
    game.health = -1000;  // 38 characters: cells 7 to 310
    DrawStatusText(game);
    Box box = SetPixels(0, 9);
    EXPECT_EQ(box.left, 7);
    EXPECT_LE(box.right, 310);
    EXPECT_GE(box.right, 304);
}

TEST_F(StatusTextTest, ScoreFollowsKillsShotsAndSparks) {
    struct Case {
        int16_t enemiesLeft, missileShots, gunShots, sparkCount, score;
    } cases[] = {
        // Nothing yet.
        {.enemiesLeft = 10, .missileShots = 0, .gunShots = 0, .sparkCount = 0, .score = 0},
        // One kill, one missile: 1000 / 6
        {.enemiesLeft = 9, .missileShots = 1, .gunShots = 0, .sparkCount = 0, .score = 166},
        // Ten kills, ten bursts: 10000 / 11
        {.enemiesLeft = 0, .missileShots = 0, .gunShots = 10, .sparkCount = 0, .score = 909},
        // Fifteen sparks add nothing.
        {.enemiesLeft = 0, .missileShots = 0, .gunShots = 10, .sparkCount = 15, .score = 909},
        // Sixteen add one.
        {.enemiesLeft = 0, .missileShots = 0, .gunShots = 10, .sparkCount = 16, .score = 910},
        // W = 125: the extended quotient falls short of 8
        {.enemiesLeft = 9, .missileShots = 24, .gunShots = 4, .sparkCount = 0, .score = 7},
        // Every enemy without a shot.
        {.enemiesLeft = 0, .missileShots = 0, .gunShots = 0, .sparkCount = 0, .score = 10000},
        // The most the score can reach.
        {.enemiesLeft = 0, .missileShots = 0, .gunShots = 0, .sparkCount = 32767, .score = 12047},
        // Sparks alone.
        {.enemiesLeft = 10, .missileShots = 0, .gunShots = 0, .sparkCount = 100, .score = 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "left " << c.enemiesLeft << " missiles " << c.missileShots << " bursts "
                     << c.gunShots << " sparks " << c.sparkCount);
        game.enemiesLeft = c.enemiesLeft;
        game.missileShots = c.missileShots;
        game.gunShots = c.gunShots;
        game.sparkCount = c.sparkCount;
        game.score = -1;
        ComputeScore(game);
        EXPECT_EQ(game.score, c.score);
    }
}

TEST_F(StatusTextTest, ScoreLineShowsTheScoreInFivePlaces) {
    struct Case {
        int16_t enemiesLeft, missileShots, sparkCount;
        std::string_view line, places;
    } cases[] = {
        {.enemiesLeft = 9,
         .missileShots = 1,
         .sparkCount = 0,
         .line = "SCOR:  166",
         .places = "  166"},
        {.enemiesLeft = 0,
         .missileShots = 0,
         .sparkCount = 32767,
         .line = "SCOR:12047",
         .places = "12047"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        BlankScreen();
        game.enemiesLeft = c.enemiesLeft;
        game.missileShots = c.missileShots;
        game.sparkCount = c.sparkCount;
        DrawStatusText(game);
        RenderScratch({{Red, 90, c.line}});
        ExpectRowsMatchScratch(80, 99);
        EXPECT_EQ(AsStringView(game.statusText), c.places);
    }
}

TEST_F(StatusTextTest, MessageIsDrawnInWhiteAtRow60) {
    SetText(game.messageText, "MERGI LA VEST");
    DrawStatusText(game);
    RenderScratch({{White, 60, "MERGI LA VEST"}});
    ExpectRowsMatchScratch(50, 70);
}

TEST_F(StatusTextTest, EmptyMessageAndNoSightDrawNothingAtRow60) {
    DrawStatusText(game);
    Box box = SetPixels(50, 70);
    EXPECT_GT(box.left, box.right) << "pixels set around row 60";
}

TEST_F(StatusTextTest, TintitIsDrawnInYellowOverTheMessage) {
    SetText(game.messageText, "MERGI LA VEST");
    game.enemyInSight = 1;
    DrawStatusText(game);
    RenderScratch({{White, 60, "MERGI LA VEST"}, {Yellow, 60, "TINTIT"}});
    ExpectRowsMatchScratch(50, 70);

    // The message still shows where TINTIT leaves it, inside TINTIT's cells as well.
    const uint8_t* page = headless::Page(0);
    int whiteOutside = 0, whiteInside = 0, yellow = 0;
    for (int y = 56; y <= 63; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            uint8_t colour = page[y * kScreenWidth + x];
            bool inTintit = x >= 159 - 24 && x <= 158 + 24;
            if (colour == White) ++(inTintit ? whiteInside : whiteOutside);
            if (colour == Yellow) ++yellow;
        }
    }
    EXPECT_GT(whiteOutside, 0);
    EXPECT_GT(whiteInside, 0);
    EXPECT_GT(yellow, 0);
}

TEST_F(StatusTextTest, TintitWithoutMessage) {
    game.enemyInSight = 1;
    DrawStatusText(game);
    RenderScratch({{Yellow, 60, "TINTIT"}});
    ExpectRowsMatchScratch(50, 70);
}

TEST_F(StatusTextTest, GodModeLabelInRedAtRow75) {
    game.godMode = 1;
    DrawStatusText(game);
    RenderScratch({{Red, 75, "GOD MODE"}});
    ExpectRowsMatchScratch(66, 84);

    BlankScreen();
    game.godMode = 0;
    SetText(game.statusText, "--S--");
    DrawStatusText(game);
    Box box = SetPixels(66, 84);
    EXPECT_GT(box.left, box.right) << "GOD MODE drawn while god mode is off";
}

}  // namespace
