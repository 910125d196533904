// The map screen: chart geometry, marks, legend and texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "cockpit/cockpit.h"
#include "platform/headless.h"
#include "platform/platform.h"

namespace {

constexpr uint8_t kMagenta = 5, kLightBlue = 9, kYellow = 14, kWhite = 15;
constexpr int kScratchPage = 2;

uint8_t Pixel(int x, int y) {
    return headless::Page(0)[y * kScreenWidth + x];
}

class MapScreenTest : public ::testing::Test {
protected:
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

    void PlaceHouse(int index, int16_t x, int16_t y, int16_t state = kIntact) {
        game.scenery[index] = {x, y, 0, House, state, 0.0};
    }
    void PlaceEnemy(int index, int16_t x, int16_t y, int16_t state = kIntact) {
        game.enemies[index] = {x, y, 8000, state, 0, 0, 0};
    }

    GameState game;
};

TEST(MapPointTest, WorldSquareMapsOntoTheChart) {
    struct Case {
        double wx, wy;
        int column, row;
    } cases[] = {
        {0, 0, 210, 150},                                 // lower right corner
        {9999, 9999, 110, 50},                            // 110.01 and 50.01
        {10000, 10000, 110, 50}, {5000, 5000, 160, 100},  // the centre
        {50, 0, 209, 150},                                // 209.5 truncated
        {0, 50, 210, 149},       {150, 9950, 208, 50},    // 208.5 and 50.5
        {10002, 10002, 109, 49},                          // a wrapped enemy just beyond the edge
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
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x)
            PutPixel(x, y, 7);
    }
    DrawMapScreen(game);

    // The expected picture, texts rendered on a scratch page.
    SetActivePage(kScratchPage);
    ClearDevice();
    SetColor(kWhite);
    struct Label {
        int x, y;
        std::string_view text;
    } labels[] = {{52, 13, "Obiect"}, {52, 36, "Inamic"},   {35, 60, "Tu"},
                  {159, 8, "HARTA"},  {159, 16, "~~~~~~~"}, {159, 40, "Nord"},
                  {159, 165, "Sud"},  {234, 100, "Est"},    {84, 100, "Vest"}};
    for (const Label& label : labels)
        OutTextXY(label.x, label.y, label.text);
    SetActivePage(0);

    std::vector<uint8_t> expected(kScreenWidth * kScreenHeight, 0);
    auto fill = [&](int x1, int y1, int x2, int y2, uint8_t colour) {
        for (int y = y1; y <= y2; ++y) {
            for (int x = x1; x <= x2; ++x)
                expected[y * kScreenWidth + x] = colour;
        }
    };
    fill(105, 45, 215, 155, kWhite);
    fill(106, 46, 214, 154, kLightBlue);
    fill(155, 100, 165, 100, kYellow);
    fill(160, 95, 160, 105, kYellow);
    fill(10, 6, 24, 16, kMagenta);
    fill(10, 30, 24, 40, kWhite);
    fill(10, 54, 24, 64, kYellow);
    const uint8_t* scratch = headless::Page(kScratchPage);
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) {
        if (scratch[i] != 0) expected[i] = scratch[i];
    }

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

TEST_F(MapScreenTest, HouseMarkIsAFiveColumnDisc) {
    PlaceHouse(7, 5000, 2000);  // chart (160, 130)
    DrawMapScreen(game);
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            int reach = (dx == 0 || dx == -1 || dx == 1) ? 2 : (dx == -2 || dx == 2) ? 1 : -1;
            bool inMark = dy >= -reach && dy <= reach;
            EXPECT_EQ(Pixel(160 + dx, 130 + dy), inMark ? kMagenta : kLightBlue)
                << "offset " << dx << ", " << dy;
        }
    }
}

TEST_F(MapScreenTest, EnemyMarkIsAWhitePlus) {
    PlaceEnemy(3, 3000, 7000);  // chart (180, 80)
    DrawMapScreen(game);
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            bool inMark = (dx == 0 && dy >= -1 && dy <= 1) || (dy == 0 && dx >= -1 && dx <= 1);
            EXPECT_EQ(Pixel(180 + dx, 80 + dy), inMark ? kWhite : kLightBlue)
                << "offset " << dx << ", " << dy;
        }
    }
}

TEST_F(MapScreenTest, ExplodingMarksShowDestroyedDoNot) {
    for (int16_t state : {0, 1, 15, 16, 17}) {
        SCOPED_TRACE(testing::Message() << "state " << state);
        PlaceHouse(249, 3000, 3000, state);  // chart (180, 120)
        PlaceEnemy(9, 7000, 3000, state);    // chart (140, 120)
        DrawMapScreen(game);
        bool shown = state < 16;
        EXPECT_EQ(Pixel(180, 120), shown ? kMagenta : kLightBlue);
        EXPECT_EQ(Pixel(140, 120), shown ? kWhite : kLightBlue);
    }
}

TEST_F(MapScreenTest, OnlyHousesOfTheSceneryAreShown) {
    const int16_t kinds[] = {Hill, GrassStrip, Cloud};
    for (int i = 0; i < 3; ++i)
        game.scenery[i] = {3000, 3000, 0, kinds[i], kIntact, 0.0};
    DrawMapScreen(game);
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx)
            EXPECT_EQ(Pixel(180 + dx, 120 + dy), kLightBlue);
    }
}

TEST_F(MapScreenTest, EnemiesCoverHousesAndThePlayerCoversBoth) {
    PlaceHouse(0, 3000, 3000);  // chart (180, 120)
    PlaceEnemy(0, 3000, 3000);
    DrawMapScreen(game);
    EXPECT_EQ(Pixel(180, 120), kWhite);
    EXPECT_EQ(Pixel(181, 120), kWhite);
    EXPECT_EQ(Pixel(181, 121), kMagenta);

    game.posX = 3000;
    game.posY = 3000;
    DrawMapScreen(game);
    EXPECT_EQ(Pixel(180, 120), kYellow);
    EXPECT_EQ(Pixel(181, 120), kYellow);
    EXPECT_EQ(Pixel(180, 117), kYellow);  // the player's arm over the house
    EXPECT_EQ(Pixel(181, 121), kMagenta);
}

TEST_F(MapScreenTest, PlayerPlusTruncatesAfterTheArms) {
    struct Case {
        double posX, posY;
        int left, right, row;     // the level arm
        int column, top, bottom;  // the upright arm
    } cases[] = {
        {5000, 5000, 155, 165, 100, 160, 95, 105},
        {4950, 5000, 155, 165, 100, 160, 95, 105},  // P = 160.5
        {5050, 5000, 154, 164, 100, 159, 95, 105},  // P = 159.5: 154.5 and 164.5 truncated
        {5000, 5050, 155, 165, 99, 160, 94, 104},   // Q = 99.5
        {-3000, 13000, 235, 245, 20, 240, 15, 25},  // outside the world, off the chart
        {21050, 5000, -5, 4, 100, 0, 95, 105},      // P = -0.5: the right arm ends at 4.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << c.posX << ", " << c.posY);
        game.posX = c.posX;
        game.posY = c.posY;
        DrawMapScreen(game);
        for (int x = c.left - 2; x <= c.right + 2; ++x) {
            if (x == c.column || x < 0) continue;
            EXPECT_EQ(Pixel(x, c.row) == kYellow, x >= c.left && x <= c.right) << "column " << x;
        }
        for (int y = c.top - 2; y <= c.bottom + 2; ++y) {
            if (y == c.row) continue;
            EXPECT_EQ(Pixel(c.column, y) == kYellow, y >= c.top && y <= c.bottom) << "row " << y;
        }
    }
}

TEST_F(MapScreenTest, PlayerBelowTheScreenIsCutAtItsEdge) {
    game.posY = -5000;  // Q = 200
    DrawMapScreen(game);
    for (int y = 195; y < kScreenHeight; ++y)
        EXPECT_EQ(Pixel(160, y), kYellow) << y;
    EXPECT_NE(Pixel(160, 194), kYellow);
}

}  // namespace
