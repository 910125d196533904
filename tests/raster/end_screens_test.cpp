// The red melt and the spinning copy, run over a patterned page on display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "raster/raster.h"
#include "tests/support/colour_print.h"

namespace {

constexpr int kPageBytes = kScreenWidth * kScreenHeight;

using Picture = std::vector<uint8_t>;

// A picture in which every shift of a block changes colours and no pixel is red.
uint8_t PatternColour(int x, int y, int salt) {
    uint8_t colour = static_cast<uint8_t>(x * 3 + y * 7 + salt);
    return colour == Red ? uint8_t{200} : colour;
}

void PaintPattern(int16_t page, int salt) {
    SetActivePage(page);
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x)
            PutPixel(x, y, PatternColour(x, y, salt));
    }
}

Picture Snapshot(int page) {
    const uint8_t* bytes = headless::Page(page);
    return Picture(bytes, bytes + kPageBytes);
}

class RasterEndScreens : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        InitGraph(15, 30001, "");
    }
};

// Page 1 is on display while page 2 is the drawing page, as after a frame.
void ShowPatternOnPageOne() {
    PaintPattern(2, 50);
    PaintPattern(1, 0);
    SetVisualPage(1);
    SetActivePage(2);
}

// One melt is slow by design, so every melt check reads the same run.
class RasterMelt : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        headless::Reset();
        InitGraph(15, 30001, "");
        headless::SetSeed(4242);
        Randomize();
        ShowPatternOnPageOne();
        before = Snapshot(1);
        drawingPageBefore = Snapshot(2);
        headless::TypeKey();
        MeltScreen(1);
        after = Snapshot(1);
        drawingPageAfter = Snapshot(2);
        activeAfter = headless::ActivePage();
        keysAfter = headless::KeyBufferCount();
        msAfter = headless::ElapsedMs();
    }
    static inline Picture before, after, drawingPageBefore, drawingPageAfter;
    static inline int activeAfter = 0;
    static inline int keysAfter = 0;
    static inline uint64_t msAfter = 0;
};

TEST_F(RasterMelt, DrawsOnThePageOnDisplay) {
    EXPECT_EQ(activeAfter, 1);
    EXPECT_NE(after, before);
    EXPECT_EQ(drawingPageAfter, drawingPageBefore);
}

TEST_F(RasterMelt, EveryColumnIsOneUnbrokenStreakFromTheTop) {
    for (int x = 0; x < kScreenWidth; ++x) {
        const uint8_t* column = after.data() + x;
        const int top = column[0] == Red ? 0 : 1;
        EXPECT_EQ(column[top * kScreenWidth], Red) << "column " << x << " starts below row 1";
        int y = top;
        while (y < kScreenHeight && column[y * kScreenWidth] == Red)
            ++y;
        for (int below = y; below < kScreenHeight; ++below) {
            EXPECT_EQ(column[below * kScreenWidth], before[below * kScreenWidth + x])
                << "column " << x << " row " << below;
        }
        if (top == 1) {
            EXPECT_EQ(column[0], before[x]) << "column " << x;
        }
    }
}

TEST_F(RasterMelt, CurtainReachesAboutHalfwayDownWithARaggedEdge) {
    // 241 passes of a step of 0 or 1 row per column: each column's curtain ends about
    // 120 rows down, give or take some 8 rows, and starts on row 0 or 1.
    int lowest = kScreenHeight, highest = 0, total = 0, startsOnRowOne = 0;
    for (int x = 0; x < kScreenWidth; ++x) {
        const uint8_t* column = after.data() + x;
        const int top = column[0] == Red ? 0 : 1;
        startsOnRowOne += top;
        int bottom = top;
        while (bottom + 1 < kScreenHeight && column[(bottom + 1) * kScreenWidth] == Red)
            ++bottom;
        lowest = std::min(lowest, bottom);
        highest = std::max(highest, bottom);
        total += bottom;
    }
    EXPECT_GT(startsOnRowOne, 0);
    EXPECT_LT(startsOnRowOne, kScreenWidth);
    EXPECT_GE(lowest, 80);
    EXPECT_LE(highest, 160);
    EXPECT_GT(highest - lowest, 20);
    EXPECT_GE(total, 118 * kScreenWidth);
    EXPECT_LE(total, 123 * kScreenWidth);
}

TEST_F(RasterMelt, NeverWaitsForOrReadsAKey) {
    EXPECT_EQ(keysAfter, 1);
    EXPECT_EQ(msAfter, 0u);
}

// The block of the first pass: from (157, 106) + (u, v) to (156, 107) + (u, v).
Picture AfterFirstSpinPass(Picture picture) {
    uint8_t block[51][51];
    for (int u = 1; u <= 50; ++u) {
        for (int v = 1; v <= 50; ++v)
            block[u][v] = picture[(106 + v) * kScreenWidth + 157 + u];
    }
    for (int u = 1; u <= 50; ++u) {
        for (int v = 1; v <= 50; ++v)
            picture[(107 + v) * kScreenWidth + 156 + u] = block[u][v];
    }
    return picture;
}

TEST_F(RasterEndScreens, SpinFirstPassCopiesOneBlockOnThePageOnDisplay) {
    ShowPatternOnPageOne();
    const Picture before = Snapshot(1);
    const Picture drawingPage = Snapshot(2);
    headless::TypeKeyAfterPolls(1);
    SpinZoomScreen(1);
    EXPECT_EQ(headless::ActivePage(), 1);
    EXPECT_EQ(Snapshot(1), AfterFirstSpinPass(before));
    EXPECT_EQ(Snapshot(2), drawingPage);
    // The key that ended it is left unread.
    EXPECT_EQ(headless::KeyBufferCount(), 1);
}

Picture SpinUntilPoll(int polls, int keysTypedBefore) {
    headless::Reset();
    InitGraph(15, 30001, "");
    PaintPattern(0, 0);
    for (int k = 0; k < keysTypedBefore; ++k)
        headless::TypeKey();
    headless::TypeKeyAfterPolls(polls);
    SpinZoomScreen(0);
    EXPECT_EQ(headless::KeyBufferCount(), 1);
    return Snapshot(0);
}

TEST_F(RasterEndScreens, SpinKeepsTurningUntilAKeyArrivesDuringIt) {
    const Picture onePass = SpinUntilPoll(1, 0);
    const Picture threePasses = SpinUntilPoll(3, 0);
    EXPECT_NE(threePasses, onePass);
    // Keys left over from play are dropped: the spin still runs its three passes.
    EXPECT_EQ(SpinUntilPoll(3, 2), threePasses);
}

TEST_F(RasterEndScreens, SpinBlocksStayOffRowZeroAndColumnZero) {
    // Enough passes for the radius to swell past the bounds and back.
    PaintPattern(0, 0);
    const Picture before = Snapshot(0);
    headless::TypeKeyAfterPolls(4000);
    SpinZoomScreen(0);
    const Picture after = Snapshot(0);
    EXPECT_NE(after, before);
    for (int x = 0; x < kScreenWidth; ++x)
        EXPECT_EQ(after[x], before[x]) << "column " << x;
    for (int y = 0; y < kScreenHeight; ++y) {
        EXPECT_EQ(after[y * kScreenWidth], before[y * kScreenWidth]) << "row " << y;
    }
}

}  // namespace
