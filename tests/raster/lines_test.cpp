// Spans, boxes and the line walk with its ground fill, checked on the page.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

#include "tests/raster/raster_fixture.h"

namespace {

using namespace raster_test;

// BlankScreen with nothing added. The parameterised suites below derive from it, so each case
// starts from a blank page.
class RasterLines : public BlankScreen {};

struct Rect {
    // Both ends are inclusive, so {10, 20, 13, 23} covers 4 by 4 = 16 pixels.
    int x1, y1, x2, y2;  // inclusive, already ordered
};

// Each rectangle adds its pixels, and a pixel in two rectangles counts once. A rectangle with x1
// past x2 or y1 past y2 adds nothing.
PixelSet Rects(std::initializer_list<Rect> rects) {
    PixelSet pixels;
    for (const Rect& r : rects) {
        for (int x = r.x1; x <= r.x2; ++x) {
            for (int y = r.y1; y <= r.y2; ++y)
                pixels.insert({x, y});
        }
    }
    return pixels;
}

// Topmost lit row of a column, or -1; fails when the lit rows below it have a gap
// or do not reach the bottom of the screen.
int GroundTop(int x) {
    // The first pixel from the top that is not 0 marks the ground; every row from there to row 199
    // must then be Green. A gap or another colour is reported by EXPECT and does not stop the
    // caller.
    int top = -1;
    for (int y = 0; y < kScreenHeight; ++y) {
        if (At(x, y) != 0) {
            top = y;
            break;
        }
    }
    if (top < 0) return -1;
    for (int y = top; y < kScreenHeight; ++y) {
        EXPECT_EQ(At(x, y), Green) << "column " << x << " row " << y;
    }
    return top;
}

TEST_F(RasterLines, SpanCoversBothEndsInEitherOrderAndLeavesItsColourSet) {
    // As the expected set shows, (10, 50, 20, 7) lights column 10 from row 20 to row 50 in colour
    // 7; the second span gives its rows the other way round.
    DrawSpan(10, 50, 20, 7);
    DrawSpan(12, 20, 50, 9);
    EXPECT_EQ(GetColor(), 9);
    PixelSet expected = Rects({{10, 20, 10, 50}, {12, 20, 12, 50}});
    EXPECT_EQ(LitPixels(), expected);
    EXPECT_EQ(At(10, 20), 7);
    EXPECT_EQ(At(12, 50), 9);
}

TEST_F(RasterLines, SpanOffTheScreenIsCutByThePlatform) {
    // Columns -1 and 320 leave nothing, and rows -5 to 300 are cut to 0..199, yet each call still
    // leaves colour 5 set.
    DrawSpan(-1, 0, 100, 5);
    DrawSpan(320, 0, 100, 5);
    DrawSpan(319, -5, 300, 5);
    EXPECT_EQ(LitPixels(), Rects({{319, 0, 319, 199}}));
    EXPECT_EQ(GetColor(), 5);
}

struct LineCase {
    const char* name;
    double x1, y1, x2, y2;
    std::vector<Pixel> pixels;
};

// Names the case in test listings in place of its bytes.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class RasterLineWalk : public RasterLines, public ::testing::WithParamInterface<LineCase> {};

TEST_P(RasterLineWalk, PlotsExactlyTheWalkedPoints) {
    const LineCase& c = GetParam();
    // Fill flag 0, so only the walked points are lit, with no ground below them.
    DrawLine(3, 0, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(LitPixels(), PixelSet(c.pixels.begin(), c.pixels.end()));
}

// Pixels from x1 to x2 inclusive on row y: Row(10, 300, 319) gives 20 pixels.
std::vector<Pixel> Row(int y, int x1, int x2) {
    std::vector<Pixel> row;
    for (int x = x1; x <= x2; ++x)
        row.push_back({x, y});
    return row;
}

// Walked from opposite ends, the same segment lights (1, 0) and (3, 1) in one direction and (3, 2)
// and (1, 1) in the other. Coordinates 65546 and 65556 lose 65536 and land on columns 10 and 20.
INSTANTIATE_TEST_SUITE_P(
    Walks, RasterLineWalk,
    ::testing::Values(
        LineCase{"ShallowRightDown", 0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        // Walked from the other end the steps fall elsewhere.
        LineCase{"ShallowLeftUp", 4, 2, 0, 0, {{4, 2}, {3, 2}, {2, 1}, {1, 1}, {0, 0}}},
        LineCase{"Steep", 0, 0, 2, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}}},
        LineCase{"FractionsTruncate", 0.9, 0.9, 4.9, 2.9, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        LineCase{"ZeroLength", 7, 9, 7, 9, {{7, 9}}},
        LineCase{"StartsLeftOfScreen", -10, 5, 10, 5, Row(5, 0, 10)},
        LineCase{"EndsAtColumn320", 300, 10, 320, 10, Row(10, 300, 319)},
        LineCase{"BetweenMinusOneAndZero", -0.5, -0.5, -0.9, -0.2, {{0, 0}}},
        // Coordinates keep only their low 16 bits.
        LineCase{"Reduced16Bits", 65546.0, 5.0, 65556.0, 5.0, Row(5, 10, 20)},
        LineCase{"NotANumberIsZero", NAN, 3, 2, 3, Row(3, 0, 2)},
        LineCase{"WhollyOffScreen", -50, -50, -10, -30, {}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST_F(RasterLines, ZeroLengthWithFillSpansItsColumnOnly) {
    // With fill 1, a zero-length line at (5, 5) lights its column from row 5 to row 199 and no
    // column beside it.
    DrawLine(Green, 1, 5, 5, 5, 5);
    EXPECT_EQ(LitPixels(), Rects({{5, 5, 5, 199}}));
}

TEST_F(RasterLines, FillBelowCountsOnlyWhenOne) {
    // Flag 2 is not 1, so the bottom row, which any ground fill would reach, stays dark.
    DrawLine(Green, 2, 0, 150, 320, 100);
    for (int x = 0; x < kScreenWidth; ++x)
        EXPECT_EQ(At(x, 199), 0) << x;
}

TEST_F(RasterLines, HorizonRisingToTheRightFillsBelowAndTheLastColumns) {
    DrawLine(Green, 1, 0.0, 150.0, 320.0, 100.0);
    EXPECT_EQ(GroundTop(0), 150);
    // Moving right, the ground top may rise or stay but never fall, and it never climbs above row
    // 100, where the line ends.
    int previous = 150;
    for (int x = 1; x < 319; ++x) {
        int top = GroundTop(x);
        EXPECT_LE(top, previous) << x;
        EXPECT_GE(top, 100) << x;
        previous = top;
    }
    // Column 319 is the last plotted one and gets a full side column.
    EXPECT_EQ(GroundTop(319), 0);
}

TEST_F(RasterLines, HorizonFallingToTheRightFillsTheFirstColumn) {
    DrawLine(Green, 1, 0.0, 100.0, 320.0, 150.0);
    EXPECT_EQ(GroundTop(0), 0);
    int previous = 100;
    for (int x = 1; x < kScreenWidth; ++x) {
        int top = GroundTop(x);
        EXPECT_GE(top, previous) << x;
        EXPECT_LE(top, 150) << x;
        previous = top;
    }
}

TEST_F(RasterLines, HorizonLeavingThroughTheTopFillsTheColumnsBeyond) {
    DrawLine(Green, 1, 0.0, 50.0, 320.0, -50.0);
    EXPECT_EQ(GroundTop(0), 50);
    // At column 100 a line falling 100 rows over 320 columns lies at 50 - 31.25 = 18.75, and the
    // ground starts on row 19.
    EXPECT_EQ(GroundTop(100), 19);
    // The line leaves row 0 near column 160; every column after is ground.
    for (int x = 161; x < kScreenWidth; ++x)
        EXPECT_EQ(GroundTop(x), 0) << x;
}

TEST_F(RasterLines, FallingHorizonEnteringFromTheTopFillsTheColumnsBefore) {
    DrawLine(Green, 1, 0.0, -50.0, 320.0, 50.0);
    // Left of column 160 the line is still above row 0, so these columns are ground from the top.
    for (int x = 0; x < 160; ++x)
        EXPECT_EQ(GroundTop(x), 0) << x;
    EXPECT_EQ(GroundTop(319), 49);
}

TEST_F(RasterLines, RisingHorizonWithItsStartBelowTheSpaceLeavesThoseColumnsDark) {
    // Rows drop below 239 left of column 172: no ground there.
    DrawLine(Green, 1, 0.0, 400.0, 320.0, 100.0);
    for (int x = 0; x < 171; ++x)
        EXPECT_EQ(GroundTop(x), -1) << x;
    // At column 250 the line lies at 400 - 300 * 250 / 320 = 165.625, and the ground starts on row
    // 165.
    EXPECT_EQ(GroundTop(250), 165);
    EXPECT_EQ(GroundTop(319), 0);
}

struct UnseenHorizon {
    const char* name;
    double x1, y1, x2, y2;
    // True when the horizon must fill every pixel of the screen, false when it must leave all of
    // them dark.
    bool allGround;
};

// Names the case in test listings in place of its bytes.
void PrintTo(const UnseenHorizon& c, std::ostream* os) {
    *os << c.name;
}

class RasterUnseenHorizon : public RasterLines,
                            public ::testing::WithParamInterface<UnseenHorizon> {};

TEST_P(RasterUnseenHorizon, RisingFillsEverythingFallingNothing) {
    const UnseenHorizon& c = GetParam();
    DrawLine(Green, 1, c.x1, c.y1, c.x2, c.y2);
    const size_t everyPixel = kScreenWidth * kScreenHeight;
    // The count and pixel (0, 0) together tell a full screen from an empty one.
    EXPECT_EQ(LitPixels().size(), c.allGround ? everyPixel : 0u);
    EXPECT_EQ(At(0, 0), c.allGround ? Green : 0);
}

// A rising horizon with no visible pixel, above, below or right of the screen, fills everything,
// whichever end it starts from; a falling or level one in the same places fills nothing.
INSTANTIATE_TEST_SUITE_P(
    NoVisiblePixel, RasterUnseenHorizon,
    ::testing::Values(UnseenHorizon{"RisingAbove", 0, -10, 320, -60, true},
                      UnseenHorizon{"RisingBelow", 0, 300, 320, 250, true},
                      // Row 240 and column 320 lie outside the drawing space.
                      UnseenHorizon{"RisingToRow240", 0, 300, 40, 240, true},
                      UnseenHorizon{"RisingRightOfColumn319", 320, 100, 330, 50, true},
                      UnseenHorizon{"RisingDrawnRightToLeft", 320, -60, 0, -10, true},
                      UnseenHorizon{"FallingAbove", 0, -60, 320, -10, false},
                      UnseenHorizon{"FallingBelow", 0, 250, 320, 300, false},
                      UnseenHorizon{"LevelAbove", 0, -10, 320, -10, false}),
    [](const ::testing::TestParamInfo<UnseenHorizon>& info) {
        return std::string(info.param.name);
    });

TEST_F(RasterLines, LevelHorizonFillsOnlyBelowItsPixels) {
    DrawLine(Green, 1, 0.0, 100.0, 320.0, 100.0);
    for (int x = 0; x < kScreenWidth; ++x)
        EXPECT_EQ(GroundTop(x), 100) << x;
}

TEST_F(RasterLines, VerticalLineGetsNoSideFill) {
    // The line runs up from row 50 to row 20; with fill its column is lit from row 20 down to row
    // 199, and no side column is added.
    DrawLine(Green, 1, 10.0, 50.0, 10.0, 20.0);
    EXPECT_EQ(LitPixels(), Rects({{10, 20, 10, 199}}));
}

struct BandCase {
    const char* name;
    uint8_t mode;
    double x1, y1, x2, y2;
    // Rectangles whose union is the expected page; they may overlap.
    std::vector<Rect> lit;
};

// Names the case in test listings in place of its bytes.
void PrintTo(const BandCase& c, std::ostream* os) {
    *os << c.name;
}

class RasterBand : public RasterLines, public ::testing::WithParamInterface<BandCase> {};

TEST_P(RasterBand, DrawsTheBoxOfItsMode) {
    const BandCase& c = GetParam();
    DrawBand(6, c.mode, c.x1, c.y1, c.x2, c.y2);
    PixelSet expected;
    for (const Rect& r : c.lit)
        expected.merge(Rects({r}));
    EXPECT_EQ(LitPixels(), expected);
}

// Reversed columns draw nothing, while reversed rows still fill. Columns 10.2 and 10.9 both
// truncate to 10, so the outline is a single column.
INSTANTIATE_TEST_SUITE_P(
    Modes, RasterBand,
    ::testing::Values(
        BandCase{"Filled", 1, 10, 20, 13, 23, {{10, 20, 13, 23}}},
        BandCase{"Outlined",
                 0,
                 10,
                 20,
                 13,
                 23,
                 {{10, 20, 10, 23}, {13, 20, 13, 23}, {10, 20, 13, 20}, {10, 23, 13, 23}}},
        BandCase{"OtherModeEdgeRowsOnly", 7, 10, 20, 13, 23, {{10, 20, 13, 20}, {10, 23, 13, 23}}},
        BandCase{"ReversedColumnsDrawNothing", 1, 13, 20, 10, 23, {}},
        BandCase{"ReversedRowsStillFill", 1, 10, 23, 13, 20, {{10, 20, 13, 23}}},
        BandCase{"OutlinedOneColumn", 0, 10.2, 20, 10.9, 23, {{10, 20, 10, 23}}},
        BandCase{"FilledPastTheLeftEdge", 1, -5, 20, 5, 22, {{0, 20, 5, 22}}},
        // Column 0 is not an end column here, so it gets no span.
        BandCase{"OutlinedPastTheLeftEdge",
                 0,
                 -5,
                 20,
                 5,
                 22,
                 {{0, 20, 5, 20}, {0, 22, 5, 22}, {5, 20, 5, 22}}},
        BandCase{"FilledWiderThanTheScreen", 1, -100, 10, 400, 12, {{0, 10, 319, 12}}}),
    [](const ::testing::TestParamInfo<BandCase>& info) { return std::string(info.param.name); });

TEST_F(RasterLines, BandLeavesTheColourOnlyWhenItDrewASpan) {
    SetColor(11);
    // Mode 7 draws the edge rows only, and by this check the current colour stays 11; mode 1 fills
    // the box and leaves 6 set.
    DrawBand(6, 7, 10, 20, 13, 23);
    EXPECT_EQ(GetColor(), 11);
    DrawBand(6, 1, 10, 20, 13, 23);
    EXPECT_EQ(GetColor(), 6);
}

}  // namespace
