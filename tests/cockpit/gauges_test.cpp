// The altitude gauge and the cockpit frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "cockpit/cockpit.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/colour_print.h"

namespace {

class CockpitOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        InitGraph(15, 30001, "");
        SetTextJustify(1, 1);
    }

    static uint8_t Pixel(int x, int y) { return headless::Page(0)[y * kScreenWidth + x]; }

    GameState game;
};

// The whole page holds the white outline (columns 5 to 15, rows 59 to 186) and
// the yellow bar on columns 6 to 14 from barTop to barBottom, nothing else.
void ExpectGauge(int barTop, int barBottom) {
    const uint8_t* page = headless::Page(0);
    int mismatches = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            uint8_t expected = 0;
            bool side = (x == 5 || x == 15) && y >= 59 && y <= 186;
            bool edge = (y == 59 || y == 186) && x >= 5 && x <= 15;
            if (side || edge) expected = White;
            if (x >= 6 && x <= 14 && y >= barTop && y <= barBottom) expected = Yellow;
            if (page[y * kScreenWidth + x] != expected) {
                if (++mismatches <= 5) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is "
                                  << int(page[y * kScreenWidth + x]) << ", expected "
                                  << int(expected);
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(CockpitOverlayTest, AltitudeGaugeBarRisesOneRowPer200Units) {
    struct Case {
        double altitude;
        int barTop, barBottom;
    } cases[] = {
        // The start height.
        {.altitude = 3000, .barTop = 170, .barBottom = 185},
        // The ceiling: 62.5 truncated.
        {.altitude = 24500, .barTop = 62, .barBottom = 185},
        // Before the limits apply: one row below the outline's top.
        {.altitude = 25000, .barTop = 60, .barBottom = 185},
        // Up to 200 the bar is two rows.
        {.altitude = 200, .barTop = 184, .barBottom = 185},
        {.altitude = 0.5, .barTop = 184, .barBottom = 185},
        // It never disappears.
        {.altitude = 0, .barTop = 185, .barBottom = 185},
        // 185.005 truncated.
        {.altitude = -1, .barTop = 185, .barBottom = 185},
        // Below zero it runs downward, over the outline's bottom row.
        {.altitude = -200, .barTop = 185, .barBottom = 186},
        // 187.25 truncated.
        {.altitude = -450, .barTop = 185, .barBottom = 187},
        // 84.505 truncated.
        {.altitude = 20099, .barTop = 84, .barBottom = 185},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "altitude " << c.altitude);
        ClearDevice();
        game.altitude = c.altitude;
        DrawAltitudeGauge(game);
        ExpectGauge(c.barTop, c.barBottom);
    }
}

struct Segment {
    double x1, y1, x2, y2;
};

// The dashboard edges and the window posts, all steeper than 45 degrees; the
// two dashboard tops are the level rows 140 and 145.
constexpr Segment kSlanted[] = {
    {.x1 = 20, .y1 = 240, .x2 = 100, .y2 = 140}, {.x1 = 220, .y1 = 140, .x2 = 300, .y2 = 240},
    {.x1 = 30, .y1 = 240, .x2 = 105, .y2 = 145}, {.x1 = 215, .y1 = 145, .x2 = 290, .y2 = 240},
    {.x1 = 100, .y1 = 140, .x2 = 40, .y2 = 0},   {.x1 = 105, .y1 = 140, .x2 = 50, .y2 = 0},
    {.x1 = 215, .y1 = 140, .x2 = 270, .y2 = 0},  {.x1 = 220, .y1 = 140, .x2 = 280, .y2 = 0},
};

double ColumnAt(const Segment& s, int y) {
    return s.x1 + (s.x2 - s.x1) * (y - s.y1) / (s.y2 - s.y1);
}

bool OnSlanted(const Segment& s, int x, int y) {
    double low = std::fmin(s.y1, s.y2), high = std::fmax(s.y1, s.y2);
    return y >= low && y <= high && std::fabs(x - ColumnAt(s, y)) < 1.5;
}

TEST_F(CockpitOverlayTest, CockpitFrameIsTenMagentaLines) {
    DrawCockpitFrame(game);

    // Every pixel drawn is magenta and lies on one of the ten lines.
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            uint8_t colour = Pixel(x, y);
            if (colour == 0) continue;
            EXPECT_EQ(colour, Magenta) << "(" << x << ", " << y << ")";
            bool onLine = (y == 140 && x >= 100 && x <= 220) || (y == 145 && x >= 105 && x <= 215);
            for (const Segment& s : kSlanted)
                onLine = onLine || OnSlanted(s, x, y);
            EXPECT_TRUE(onLine) << "stray pixel (" << x << ", " << y << ")";
        }
    }

    // The two dashboard tops are solid.
    for (int x = 100; x <= 220; ++x)
        EXPECT_EQ(Pixel(x, 140), Magenta) << x;
    for (int x = 105; x <= 215; ++x)
        EXPECT_EQ(Pixel(x, 145), Magenta) << x;

    // Every slanted line leaves a pixel on each of its visible rows, the parts
    // below row 199 being discarded.
    for (const Segment& s : kSlanted) {
        int first = static_cast<int>(std::fmin(s.y1, s.y2));
        int last = std::min(static_cast<int>(std::fmax(s.y1, s.y2)), kScreenHeight - 1);
        for (int y = first; y <= last; ++y) {
            bool found = false;
            for (int x = 0; x < kScreenWidth; ++x) {
                if (Pixel(x, y) == Magenta && OnSlanted(s, x, y)) found = true;
            }
            EXPECT_TRUE(found) << "line from (" << s.x1 << ", " << s.y1 << ") misses row " << y;
        }
    }

    // The posts reach the top row at their exact end columns.
    for (int x : {40, 50, 270, 280})
        EXPECT_EQ(Pixel(x, 0), Magenta) << x;
    int topRowPixels = 0;
    for (int x = 0; x < kScreenWidth; ++x)
        topRowPixels += Pixel(x, 0) == Magenta;
    EXPECT_EQ(topRowPixels, 4);
}

TEST_F(CockpitOverlayTest, CockpitFrameCoversTheView) {
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x)
            PutPixel(x, y, Green);
    }
    DrawCockpitFrame(game);
    EXPECT_EQ(Pixel(160, 140), Magenta);
    EXPECT_EQ(Pixel(160, 145), Magenta);
    EXPECT_EQ(Pixel(160, 142), Green);  // the frame is lines only
}

}  // namespace
