// Polygon outlines and the scanline fill through the two edge tables.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "tests/raster/raster_fixture.h"

namespace {

using namespace raster_test;

class RasterPolygon : public BlankScreen {};

// Columns x1 to x2 of one row, in either order, cut to the screen.
void AddRow(PixelSet& pixels, int y, int x1, int x2) {
    if (x2 < x1) std::swap(x1, x2);
    for (int x = x1; x <= x2; ++x) {
        if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight) pixels.insert({x, y});
    }
}

VertexList Corners(std::initializer_list<VertexPoint> points) {
    VertexList list = {};
    int i = 0;
    for (const VertexPoint& p : points)
        list.corners[i++] = p;
    return list;
}

TEST_F(RasterPolygon, FilledTriangleSkipsItsApexRowAndLevelEdge) {
    DrawPolygon(Corners({{10, 10}, {20, 20}, {0, 20}}), 3, Brown, 1);
    PixelSet expected;
    for (int row = 11; row <= 20; ++row)
        AddRow(expected, row, 20 - row, row);
    EXPECT_EQ(LitPixels(), expected);
    EXPECT_EQ(At(10, 11), Brown);
}

TEST_F(RasterPolygon, TriangleAboveRowZeroKeepsItsTrueSlope) {
    DrawPolygon(Corners({{0, -20}, {40, 20}, {-40, 20}}), 3, Brown, 1);
    PixelSet expected;
    for (int row = 0; row <= 20; ++row)
        AddRow(expected, row, -(row + 20), row + 20);
    EXPECT_EQ(LitPixels(), expected);
    EXPECT_EQ(At(20, 0), Brown);
    EXPECT_EQ(At(21, 0), 0);
}

TEST_F(RasterPolygon, EdgeColumnIsFormedByRepeatedAddition) {
    // Ten additions of 0.1 give 0.99999999999999989, so row 10 is cut at column 0,
    // where multiplying the slope would reach column 1.
    DrawPolygon(Corners({{0, 0}, {1, 10}, {-5, 10}}), 3, Brown, 1);
    PixelSet expected;
    for (int row = 1; row <= 10; ++row)
        expected.insert({0, row});
    EXPECT_EQ(LitPixels(), expected);
}

TEST_F(RasterPolygon, CrossedRowsFillFromTheFirstCrossingToTheLast) {
    // A concave arrowhead: four edges cross rows 1 to 10, and the second table
    // keeps the last of them, the closing edge.
    DrawPolygon(Corners({{0, 0}, {10, 10}, {20, 0}, {10, 20}}), 4, Brown, 1);
    PixelSet expected;
    for (int row = 1; row <= 10; ++row)
        AddRow(expected, row, row, row / 2);
    for (int row = 11; row <= 20; ++row)
        AddRow(expected, row, (40 - row) / 2, row / 2);
    EXPECT_EQ(LitPixels(), expected);
}

TEST_F(RasterPolygon, TwoCornersFillOnePixelPerRowBelowTheUpperCorner) {
    DrawPolygon(Corners({{10, 10}, {14, 18}}), 2, Brown, 1);
    const PixelSet expected = {{10, 11}, {11, 12}, {11, 13}, {12, 14},
                               {12, 15}, {13, 16}, {13, 17}, {14, 18}};
    EXPECT_EQ(LitPixels(), expected);
}

TEST_F(RasterPolygon, FilledDegenerateShapesDrawNothing) {
    DrawPolygon(Corners({{50, 50}}), 1, Brown, 1);
    DrawPolygon(Corners({{0, 50}, {100, 50}, {50, 50}, {20, 50}}), 4, Brown, 1);
    EXPECT_TRUE(LitPixels().empty());
}

TEST_F(RasterPolygon, OutlineClosesFromTheFirstCorner) {
    // The closing edge runs from corner 1 to corner 3; walked the other way it
    // would step at other columns.
    DrawPolygon(Corners({{0, 0}, {8, 0}, {4, 2}}), 3, Brown, 0);
    PixelSet expected;
    AddRow(expected, 0, 0, 8);
    expected.insert({{6, 1}, {5, 1}, {4, 2}, {2, 1}, {3, 1}});
    EXPECT_EQ(LitPixels(), expected);
}

TEST_F(RasterPolygon, OutlineOfOneCornerIsItsPixel) {
    DrawPolygon(Corners({{30, 40}}), 1, Brown, 2);
    EXPECT_EQ(LitPixels(), PixelSet({{30, 40}}));
}

TEST_F(RasterPolygon, OutlineOfTwoCornersIsTheirSegment) {
    DrawPolygon(Corners({{0, 0}, {4, 2}}), 2, Brown, 0);
    const PixelSet expected = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}};
    EXPECT_EQ(LitPixels(), expected);
}

TEST_F(RasterPolygon, ColourUsesItsLowEightBits) {
    DrawPolygon(Corners({{10, 10}, {20, 20}, {0, 20}}), 3, 0x100 | LightGreen, 1);
    EXPECT_EQ(At(10, 20), LightGreen);
}

TEST_F(RasterPolygon, LargeSquareFillsTheWholeScreen) {
    // Thousands of rows above row 0 are walked; rows are at most 16000 wide, which the
    // line walk still steps exactly.
    DrawPolygon(Corners({{-8000, -8000}, {8000, -8000}, {8000, 8000}, {-8000, 8000}}), 4, Brown, 1);
    EXPECT_EQ(LitPixels().size(), size_t{kScreenWidth * kScreenHeight});
}

TEST_F(RasterPolygon, CountOutsideTheBufferDrawsNothing) {
    const VertexList square = Corners({{10, 10}, {20, 10}, {20, 20}, {10, 20}});
    for (int16_t count : {int16_t{0}, int16_t{-1}, int16_t{5}}) {
        DrawPolygon(square, count, Brown, 1);
        DrawPolygon(square, count, Brown, 0);
    }
    EXPECT_TRUE(LitPixels().empty());
}

}  // namespace
