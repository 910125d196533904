// Midpoint outlines and squashed discs, checked pixel by pixel on the page.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

#include "tests/raster/raster_fixture.h"

namespace {

using namespace raster_test;

constexpr uint8_t kColour = 12;

class RasterCircle : public BlankScreen {};

// The offsets of one quadrant, mirrored into all four around a whole-pixel centre.
PixelSet Mirrored(int cx, int cy, const std::vector<Pixel>& offsets) {
    PixelSet pixels;
    for (auto [u, v] : offsets) {
        for (int su : {-1, 1}) {
            for (int sv : {-1, 1}) {
                int x = cx + su * u, y = cy + sv * v;
                if (OnScreen(x, y)) pixels.insert({x, y});
            }
        }
    }
    return pixels;
}

const std::vector<Pixel> kRadius5 = {{0, 5}, {1, 5}, {2, 5}, {3, 4},
                                     {4, 3}, {5, 2}, {5, 1}, {5, 0}};
const std::vector<Pixel> kRadius10 = {{0, 10}, {1, 10}, {2, 10}, {3, 10}, {4, 9},
                                      {5, 9},  {6, 8},  {7, 7},  {8, 6},  {9, 5},
                                      {9, 4},  {9, 3},  {10, 2}, {10, 1}, {10, 0}};

struct OutlineCase {
    const char* name;
    int cx, cy;
    double radius;
    std::vector<Pixel> offsets;
};

// Names the case in test listings in place of its bytes.
void PrintTo(const OutlineCase& c, std::ostream* os) {
    *os << c.name;
}

class RasterOutline : public RasterCircle, public ::testing::WithParamInterface<OutlineCase> {};

TEST_P(RasterOutline, PlotsTheMidpointOffsetsInAllQuadrants) {
    const OutlineCase& c = GetParam();
    DrawCircle(kColour, 0, c.cx, c.cy, c.radius);
    EXPECT_EQ(LitPixels(), Mirrored(c.cx, c.cy, c.offsets));
}

INSTANTIATE_TEST_SUITE_P(
    Radii, RasterOutline,
    ::testing::Values(OutlineCase{"Radius0IsTheCentre", 100, 100, 0, {{0, 0}}},
                      OutlineCase{"Radius1RingsTheCentre", 100, 100, 1, {{0, 1}, {1, 1}, {1, 0}}},
                      OutlineCase{"Radius5", 100, 100, 5, kRadius5},
                      OutlineCase{"Radius10", 100, 100, 10, kRadius10},
                      OutlineCase{"CentreLeftOfTheScreen", -3, 100, 5, kRadius5},
                      OutlineCase{"CentreAboveTheScreen", 50, -8, 10, kRadius10}),
    [](const ::testing::TestParamInfo<OutlineCase>& info) { return std::string(info.param.name); });

// Filled means exactly 1: any other value is an outline.
TEST_F(RasterCircle, OutlineFlagOtherThanOneIsNotADisc) {
    DrawCircle(kColour, 2, 100, 100, 5);
    EXPECT_EQ(LitPixels(), Mirrored(100, 100, kRadius5));
}

TEST_F(RasterCircle, FractionalOutlineRadiusSquaresTheRealRadius) {
    // R = 2 but the squared radius is trunc(6.25) = 6; the horizontal axis points
    // sit at trunc(100 - 2.5) = 97 and trunc(100 + 2.5) = 102.
    DrawCircle(kColour, 0, 100, 100, 2.5);
    PixelSet expected = Mirrored(100, 100, {{0, 2}, {1, 2}, {2, 1}, {2, 0}});
    expected.insert({97, 100});
    EXPECT_EQ(LitPixels(), expected);
}

TEST_F(RasterCircle, OutlineRadiusWhoseSquareLeaves16BitsIsNoLongerACircle) {
    // 182 * 182 = 33124 reads back as -32412: region 1 never runs and region 2
    // never widens, so only the centre column is drawn, from row -81 to 281.
    DrawCircle(kColour, 0, 160, 100, 182);
    PixelSet expected;
    for (int y = 0; y < kScreenHeight; ++y)
        expected.insert({160, y});
    EXPECT_EQ(LitPixels(), expected);
}

TEST_F(RasterCircle, OutlineClipsOnTheRealPosition) {
    // A centre at -0.5 would truncate to column 0 but lies outside the drawing space.
    DrawCircle(kColour, 0, -0.5, 50, 0);
    EXPECT_TRUE(LitPixels().empty());
    DrawCircle(kColour, 0, -0.5, 50, 2);
    PixelSet expected = {{0, 48}, {0, 52}, {1, 49}, {1, 51}, {1, 50}};
    EXPECT_EQ(LitPixels(), expected);
}

TEST_F(RasterCircle, OutlineWithAnUnusableRadiusOrCentreDrawsNothingOutOfPlace) {
    DrawCircle(kColour, 0, NAN, 100, 5);
    DrawCircle(kColour, 0, 100, INFINITY, 5);
    EXPECT_TRUE(LitPixels().empty());
    DrawCircle(kColour, 0, 100, 100, NAN);  // radius 0: the centre pixel
    EXPECT_EQ(LitPixels(), PixelSet({{100, 100}}));
}

struct DiscCase {
    const char* name;
    int cx, cy;
    double radius;
    std::vector<int> halfHeights;  // from the centre column outward
};

// Names the case in test listings in place of its bytes.
void PrintTo(const DiscCase& c, std::ostream* os) {
    *os << c.name;
}

class RasterDisc : public RasterCircle, public ::testing::WithParamInterface<DiscCase> {};

TEST_P(RasterDisc, SpansEachColumnToItsHalfHeight) {
    const DiscCase& c = GetParam();
    DrawCircle(kColour, 1, c.cx, c.cy, c.radius);
    PixelSet expected;
    for (size_t k = 0; k < c.halfHeights.size(); ++k) {
        const int h = c.halfHeights[k];
        for (int x : {c.cx - static_cast<int>(k), c.cx + static_cast<int>(k)}) {
            for (int y = c.cy - h; y <= c.cy + h; ++y) {
                if (OnScreen(x, y)) expected.insert({x, y});
            }
        }
    }
    EXPECT_EQ(LitPixels(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Radii, RasterDisc,
    ::testing::Values(DiscCase{"RadiusZero", 100, 100, 0, {}},
                      DiscCase{"RadiusNegative", 100, 100, -4, {}},
                      DiscCase{"RadiusBelowOne", 100, 100, 0.9, {}},
                      DiscCase{"RadiusOneIsThePoint", 100, 100, 1, {0}},
                      DiscCase{"Radius5", 100, 100, 5, {4, 3, 3, 3, 2}},
                      DiscCase{"Radius5Point9TruncatesTo5", 100, 100, 5.9, {4, 3, 3, 3, 2}},
                      // The radius keeps only its low 16 bits.
                      DiscCase{"Radius65541Is5", 100, 100, 65541, {4, 3, 3, 3, 2}},
                      DiscCase{"Radius10", 100, 100, 10, {8, 7, 7, 7, 7, 6, 6, 5, 4, 3}},
                      DiscCase{"PastTheLeftEdge", 2, 100, 5, {4, 3, 3, 3, 2}},
                      DiscCase{"PastTheRightEdge", 318, 100, 10, {8, 7, 7, 7, 7, 6, 6, 5, 4, 3}},
                      DiscCase{"PastTheTop", 100, 3, 10, {8, 7, 7, 7, 7, 6, 6, 5, 4, 3}},
                      DiscCase{"NotANumberRadius", 100, 100, NAN, {}},
                      DiscCase{"InfiniteRadius", 100, 100, INFINITY, {}}),
    [](const ::testing::TestParamInfo<DiscCase>& info) { return std::string(info.param.name); });

TEST_F(RasterCircle, DiscCentreColumnSpansEightTenthsOfTheRadius) {
    DrawCircle(kColour, 1, 100, 100, 5);
    EXPECT_EQ(At(100, 95), 0);
    EXPECT_EQ(At(100, 96), kColour);
    EXPECT_EQ(At(100, 104), kColour);
    EXPECT_EQ(At(100, 105), 0);
}

TEST_F(RasterCircle, HugeDiscCoversTheWholeScreen) {
    DrawCircle(kColour, 1, 160, 100, 30000);
    EXPECT_EQ(LitPixels().size(), size_t{kScreenWidth * kScreenHeight});
}

}  // namespace
