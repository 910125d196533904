// The map screen: chart geometry, marks, legend and texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "cockpit/cockpit.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/colour_print.h"

namespace {

// Page on which the expected texts are drawn, apart from page 0, where the map screen is drawn and
// Pixel reads.
constexpr int kScratchPage = 2;

// Page 0 is stored row by row with kScreenWidth bytes per row. Nothing checks the bounds, so
// callers keep x and y on the screen; the player-plus test skips negative columns for this reason.
uint8_t Pixel(int x, int y) {
    return headless::Page(0)[y * kScreenWidth + x];
}

// Each test starts from a freshly reset headless screen and a GameState whose scenery and enemies
// are all destroyed, so only the marks a test places reach the chart.
class MapScreenTest : public ::testing::Test {
protected:
    // Reset comes before InitGraph so pages drawn by an earlier test cannot leak in; the
    // justification also positions the expected labels drawn in the start-picture test.
    void SetUp() override {
        headless::Reset();
        InitGraph(15, 30001, "");
        SetTextJustify(1, 1);
        // An empty world: nothing left on the chart but the player.
        for (SceneryObject& object : game.scenery)
            object.state = kDestroyed;
        for (EnemyCraft& enemy : game.enemies)
            enemy.state = kDestroyed;
    }

    // Replaces the whole scenery slot with a house at world (x, y). The default kIntact shows it,
    // and other states test how the mark reacts.
    void PlaceHouse(int index, int16_t x, int16_t y, int16_t state = kIntact) {
        game.scenery[index] = {x, y, 0, House, state, 0.0};
    }
    // Replaces the whole enemy slot, so none of the kDestroyed entry set in SetUp carries over.
    void PlaceEnemy(int index, int16_t x, int16_t y, int16_t state = kIntact) {
        game.enemies[index] = {x, y, 8000, state, 0, 0, 0};
    }

    GameState game;
};

// The chart maps 10000 world units per axis onto 100 pixels, mirrored: column = 210 - wx / 100 and
// row = 150 - wy / 100, with the fraction cut off. For example wx = 150 gives 208.5, drawn in
// column 208, and 10002 gives 109.98, just outside the 110 edge.
TEST(MapPointTest, WorldSquareMapsOntoTheChart) {
    struct Case {
        double wx, wy;
        int column, row;
    } cases[] = {
        // Lower right corner.
        {.wx = 0, .wy = 0, .column = 210, .row = 150},
        // 110.01 and 50.01
        {.wx = 9999, .wy = 9999, .column = 110, .row = 50},
        {.wx = 10000, .wy = 10000, .column = 110, .row = 50},
        // The centre.
        {.wx = 5000, .wy = 5000, .column = 160, .row = 100},
        // 209.5 truncated.
        {.wx = 50, .wy = 0, .column = 209, .row = 150},
        {.wx = 0, .wy = 50, .column = 210, .row = 149},
        // 208.5 and 50.5
        {.wx = 150, .wy = 9950, .column = 208, .row = 50},
        // A wrapped enemy just beyond the edge.
        {.wx = 10002, .wy = 10002, .column = 109, .row = 49},
    };
    for (const Case& c : cases) {
        MapCell cell = MapPoint(c.wx, c.wy);
        EXPECT_EQ(cell.column, c.column) << c.wx << ", " << c.wy;
        EXPECT_EQ(cell.row, c.row) << c.wx << ", " << c.wy;
    }
}

// At the start, over a page full of the last view: only the chart, the player,
// the swatches and the texts are left.
TEST_F(MapScreenTest, StartPictureHidesEverythingDrawnBefore) {
    // Paints the whole page light gray first; any pixel DrawMapScreen leaves untouched keeps that
    // colour and counts as a mismatch, which proves the earlier view is covered.
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x)
            PutPixel(x, y, LightGray);
    }
    DrawMapScreen(game);

    // The expected picture, texts rendered on a scratch page.
    SetActivePage(kScratchPage);
    // The scratch page starts at colour 0, so only glyph pixels are non-zero and get copied over
    // the expected picture below.
    ClearDevice();
    SetColor(White);
    struct Label {
        int x, y;
        std::string_view text;
    } labels[] = {
        {.x = 52, .y = 13, .text = "Obiect"},   {.x = 52, .y = 36, .text = "Inamic"},
        {.x = 35, .y = 60, .text = "Tu"},       {.x = 159, .y = 8, .text = "HARTA"},
        {.x = 159, .y = 16, .text = "~~~~~~~"}, {.x = 159, .y = 40, .text = "Nord"},
        {.x = 159, .y = 165, .text = "Sud"},    {.x = 234, .y = 100, .text = "Est"},
        {.x = 84, .y = 100, .text = "Vest"},
    };
    for (const Label& label : labels)
        OutTextXY(label.x, label.y, label.text);
    SetActivePage(0);

    // Starts all black (0), the colour the screen must show outside the chart, the swatches and
    // the texts.
    std::vector<uint8_t> expected(kScreenWidth * kScreenHeight, 0);
    auto fill = [&](int x1, int y1, int x2, int y2, uint8_t colour) {
        for (int y = y1; y <= y2; ++y) {
            for (int x = x1; x <= x2; ++x)
                expected[y * kScreenWidth + x] = colour;
        }
    };
    // A one-pixel white frame around the light blue chart, which spans columns 106 to 214 and rows
    // 46 to 154, a little more than the 110 to 210 and 50 to 150 the world maps onto.
    fill(105, 45, 215, 155, White);
    fill(106, 46, 214, 154, LightBlue);
    // The player at the default position, chart centre (160, 100), drawn as a plus with arms of 5
    // pixels.
    fill(155, 100, 165, 100, Yellow);
    fill(160, 95, 160, 105, Yellow);
    // Legend swatches of 15 by 11 pixels in the colours of the house, enemy and player marks.
    fill(10, 6, 24, 16, Magenta);
    fill(10, 30, 24, 40, White);
    fill(10, 54, 24, 64, Yellow);
    // Text pixels replace the fills, so a label over a swatch or the chart is expected in the
    // text's own colour.
    const uint8_t* scratch = headless::Page(kScratchPage);
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) {
        if (scratch[i] != 0) expected[i] = scratch[i];
    }

    // Only the first five wrong pixels are reported in detail; the count covers the rest.
    int mismatches = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            if (Pixel(x, y) == expected[y * kScreenWidth + x]) continue;
            if (++mismatches <= 5) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int(Pixel(x, y))
                              << ", expected " << int(expected[y * kScreenWidth + x]);
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// World (5000, 2000) maps to column 160 and row 150 - 20 = 130. The disc is three columns of five
// pixels with one column of three on each side, and the rest of the 7 by 7 square stays chart
// blue.
TEST_F(MapScreenTest, HouseMarkIsAFiveColumnDisc) {
    PlaceHouse(7, 5000, 2000);  // chart (160, 130)
    DrawMapScreen(game);
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            // reach is how far the mark extends up and down in that column; -1 leaves the column
            // out entirely.
            int reach = (dx == 0 || dx == -1 || dx == 1) ? 2 : (dx == -2 || dx == 2) ? 1 : -1;
            bool inMark = dy >= -reach && dy <= reach;
            EXPECT_EQ(Pixel(160 + dx, 130 + dy), inMark ? Magenta : LightBlue)
                << "offset " << dx << ", " << dy;
        }
    }
}

// World (3000, 7000) maps to column 180 and row 80; the plus has one-pixel arms, so the corners of
// its 3 by 3 square and the ring around it stay blue.
TEST_F(MapScreenTest, EnemyMarkIsAWhitePlus) {
    PlaceEnemy(3, 3000, 7000);  // chart (180, 80)
    DrawMapScreen(game);
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            bool inMark = (dx == 0 && dy >= -1 && dy <= 1) || (dy == 0 && dx >= -1 && dx <= 1);
            EXPECT_EQ(Pixel(180 + dx, 80 + dy), inMark ? White : LightBlue)
                << "offset " << dx << ", " << dy;
        }
    }
}

// The same GameState is drawn again for each state without resetting the screen, so a blue pixel
// at state 16 also shows that DrawMapScreen repaints the chart over the mark of the previous pass.
TEST_F(MapScreenTest, ExplodingMarksShowDestroyedDoNot) {
    for (int16_t state : {0, 1, 15, 16, 17}) {
        SCOPED_TRACE(testing::Message() << "state " << state);
        PlaceHouse(249, 3000, 3000, state);  // chart (180, 120)
        PlaceEnemy(9, 7000, 3000, state);    // chart (140, 120)
        DrawMapScreen(game);
        bool shown = state < 16;
        EXPECT_EQ(Pixel(180, 120), shown ? Magenta : LightBlue);
        EXPECT_EQ(Pixel(140, 120), shown ? White : LightBlue);
    }
}

// Three non-house kinds placed at (3000, 3000), chart (180, 120), must leave that square blue.
TEST_F(MapScreenTest, OnlyHousesOfTheSceneryAreShown) {
    const int16_t kinds[] = {Hill, GrassStrip, Cloud};
    for (int i = 0; i < 3; ++i)
        game.scenery[i] = {3000, 3000, 0, kinds[i], kIntact, 0.0};
    DrawMapScreen(game);
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx)
            EXPECT_EQ(Pixel(180 + dx, 120 + dy), LightBlue);
    }
}

// Houses are drawn first, enemies over them and the player plus last; (181, 121) is diagonal to
// the centre, outside both plus shapes, so the house colour stays visible there.
TEST_F(MapScreenTest, EnemiesCoverHousesAndThePlayerCoversBoth) {
    PlaceHouse(0, 3000, 3000);  // chart (180, 120)
    PlaceEnemy(0, 3000, 3000);
    DrawMapScreen(game);
    EXPECT_EQ(Pixel(180, 120), White);
    EXPECT_EQ(Pixel(181, 120), White);
    EXPECT_EQ(Pixel(181, 121), Magenta);

    // Puts the player on the same point and redraws the same page.
    game.posX = 3000;
    game.posY = 3000;
    DrawMapScreen(game);
    EXPECT_EQ(Pixel(180, 120), Yellow);
    EXPECT_EQ(Pixel(181, 120), Yellow);
    EXPECT_EQ(Pixel(180, 117), Yellow);  // the player's arm over the house
    EXPECT_EQ(Pixel(181, 121), Magenta);
}

// The plus is drawn around the unrounded chart position P, Q with arms from P - 5 to P + 5 and Q -
// 5 to Q + 5, each end cut toward zero. P = 159.5 gives 154 to 164; P = -0.5 gives -5 to 4, centre
// column 0.
TEST_F(MapScreenTest, PlayerPlusTruncatesAfterTheArms) {
    struct Case {
        double posX, posY;
        int left, right, row;     // the level arm
        int column, top, bottom;  // the upright arm
    } cases[] = {
        {.posX = 5000,
         .posY = 5000,
         .left = 155,
         .right = 165,
         .row = 100,
         .column = 160,
         .top = 95,
         .bottom = 105},
        // P = 160.5
        {.posX = 4950,
         .posY = 5000,
         .left = 155,
         .right = 165,
         .row = 100,
         .column = 160,
         .top = 95,
         .bottom = 105},
        // P = 159.5: 154.5 and 164.5 truncated.
        {.posX = 5050,
         .posY = 5000,
         .left = 154,
         .right = 164,
         .row = 100,
         .column = 159,
         .top = 95,
         .bottom = 105},
        // Q = 99.5
        {.posX = 5000,
         .posY = 5050,
         .left = 155,
         .right = 165,
         .row = 99,
         .column = 160,
         .top = 94,
         .bottom = 104},
        // Outside the world, off the chart.
        {.posX = -3000,
         .posY = 13000,
         .left = 235,
         .right = 245,
         .row = 20,
         .column = 240,
         .top = 15,
         .bottom = 25},
        // P = -0.5: the right arm ends at 4.5
        {.posX = 21050,
         .posY = 5000,
         .left = -5,
         .right = 4,
         .row = 100,
         .column = 0,
         .top = 95,
         .bottom = 105},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << c.posX << ", " << c.posY);
        game.posX = c.posX;
        game.posY = c.posY;
        DrawMapScreen(game);
        // Two pixels past each end must not be yellow; the centre column is skipped because the
        // upright arm covers it, and negative columns because they are off the screen.
        for (int x = c.left - 2; x <= c.right + 2; ++x) {
            if (x == c.column || x < 0) continue;
            EXPECT_EQ(Pixel(x, c.row) == Yellow, x >= c.left && x <= c.right) << "column " << x;
        }
        for (int y = c.top - 2; y <= c.bottom + 2; ++y) {
            if (y == c.row) continue;
            EXPECT_EQ(Pixel(c.column, y) == Yellow, y >= c.top && y <= c.bottom) << "row " << y;
        }
    }
}

// posY = -5000 gives Q = 150 + 50 = 200, so the upright arm starts at row 195; every row from
// there to the bottom of the screen must be yellow, and row 194 above the arm must not.
TEST_F(MapScreenTest, PlayerBelowTheScreenIsCutAtItsEdge) {
    game.posY = -5000;  // Q = 200
    DrawMapScreen(game);
    for (int y = 195; y < kScreenHeight; ++y)
        EXPECT_EQ(Pixel(160, y), Yellow) << y;
    EXPECT_NE(Pixel(160, 194), Yellow);
}

}  // namespace
