// Pages, pixels, lines and text of the platform core, checked through the
// headless backend's page bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/font8x8.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/colour_print.h"

namespace {

// Every test starts from a reset headless backend and one InitGraph call, so all pages begin blank
// and page 0 is the one being drawn on. Tests that loop over cases either reset again or call
// ClearDevice on the active page.
class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        InitGraph(15, 30001, "");
    }

    // Reads a page byte directly, row-major at 320 bytes per row. For example, (10, 20) is byte 20
    // * 320 + 10 = 6410. Nothing is bounds-checked here, so callers pass only on-screen points.
    static uint8_t At(int page, int x, int y) { return headless::Page(page)[y * 320 + x]; }

    // Number of pixels of a page that are not colour 0.
    static int Painted(int page) {
        // Scans all 64000 bytes of one page. A count of exactly 1 after a single PutPixel
        // therefore proves that nothing else on that page was touched.
        int count = 0;
        for (int i = 0; i < 320 * 200; ++i)
            count += headless::Page(page)[i] != 0;
        return count;
    }
};

// Each page first gets a diagonal, and the visual page and the colour are moved away from their
// defaults. The second InitGraph then has to undo every one of those changes, and this test checks
// that it does.
TEST_F(GraphicsTest, InitGraphOpensFourBlankPagesWithPageZeroDrawnAndShown) {
    for (int page = 0; page < 4; ++page) {
        SetActivePage(static_cast<int16_t>(page));
        SetColor(9);
        Line(0, 0, 319, 199);
    }
    SetVisualPage(3);
    SetColor(2);

    // A second InitGraph, with no CloseGraph before it, must clear all four pages and reset the
    // pages and the colour. The name argument differs from the one in SetUp, and the result does
    // not depend on it.
    InitGraph(15, 30001, "KESTRAN");

    for (int page = 0; page < 4; ++page)
        EXPECT_EQ(Painted(page), 0) << "page " << page;
    EXPECT_EQ(headless::ActivePage(), 0);
    EXPECT_EQ(headless::VisualPage(), 0);
    // White, not the 2 set just before, so the current colour is reset by InitGraph rather than
    // carried over.
    EXPECT_EQ(GetColor(), White);
    EXPECT_EQ(GetMaxX(), 319);
    EXPECT_TRUE(headless::GraphOpen());
    CloseGraph();
    EXPECT_FALSE(headless::GraphOpen());
}

TEST_F(GraphicsTest, PutPixelWritesInsideTheScreenAndDropsEverythingElse) {
    struct Case {
        int32_t x, y;
        bool kept;
    };
    // The cases are the four corners and the centre, one step past each edge, and row 239. They
    // also include int32 extremes whose product with 320 does not fit in int32, so a dropped pixel
    // there shows that the range is checked on the coordinates themselves.
    const Case cases[] = {
        {.x = 0, .y = 0, .kept = true},
        {.x = 319, .y = 0, .kept = true},
        {.x = 0, .y = 199, .kept = true},
        {.x = 319, .y = 199, .kept = true},
        {.x = 160, .y = 100, .kept = true},
        {.x = 320, .y = 0, .kept = false},
        {.x = 0, .y = 200, .kept = false},
        {.x = -1, .y = 0, .kept = false},
        {.x = 0, .y = -1, .kept = false},
        {.x = 320, .y = 200, .kept = false},
        {.x = 100, .y = 239, .kept = false},
        {.x = -320, .y = 10, .kept = false},
        {.x = INT32_MIN, .y = 5, .kept = false},
        {.x = 5, .y = INT32_MAX, .kept = false},
        {.x = INT32_MAX, .y = INT32_MIN, .kept = false},
    };
    for (const Case& c : cases) {
        // Resetting per case keeps Painted(0) counting only this case's pixel.
        headless::Reset();
        InitGraph(15, 30001, "");
        PutPixel(c.x, c.y, 12);
        if (c.kept) {
            EXPECT_EQ(At(0, c.x, c.y), 12) << c.x << "," << c.y;
            EXPECT_EQ(Painted(0), 1) << c.x << "," << c.y;
        } else {
            EXPECT_EQ(Painted(0), 0) << c.x << "," << c.y;
        }
        // Pages 1 to 3 stay blank, so PutPixel writes to the active page and to no other.
        for (int page = 1; page < 4; ++page)
            EXPECT_EQ(Painted(page), 0);
    }
}

TEST_F(GraphicsTest, GetPixelReadsTheActivePageAndZeroOutsideTheScreen) {
    SetActivePage(1);
    PutPixel(10, 20, 7);
    PutPixel(319, 199, 14);
    EXPECT_EQ(GetPixel(10, 20), 7);
    EXPECT_EQ(GetPixel(319, 199), 14);
    SetActivePage(0);
    // Page 0 was never drawn on, so this 0 shows that GetPixel follows the active page rather than
    // the last page written.
    EXPECT_EQ(GetPixel(10, 20), 0);

    // Fill the active page so that a wrapped or clamped read would show.
    SetColor(13);
    for (int x = 0; x < 320; ++x)
        Line(x, 0, x, 199);
    // (330, 50), for instance, would land on row 51, column 10 if it were read as the flat offset
    // 50 * 320 + 330 = 16330. On the filled page, that read would return 13 instead of 0.
    const int32_t outside[][2] = {{320, 0},   {0, 200},  {-1, 0},        {0, -1},
                                  {100, 239}, {330, 50}, {INT32_MIN, 0}, {0, INT32_MAX}};
    for (const auto& p : outside)
        EXPECT_EQ(GetPixel(p[0], p[1]), 0) << p[0] << "," << p[1];
}

TEST_F(GraphicsTest, ActiveAndVisualPagesAreIndependentAndPagesAboveThreeAreIgnored) {
    for (int page = 0; page < 4; ++page) {
        SetActivePage(static_cast<int16_t>(page));
        // Each page gets a different colour at a different column, so a write that went to the
        // wrong page would show as a wrong byte or a wrong count.
        PutPixel(page, 0, static_cast<uint8_t>(page + 1));
    }
    for (int page = 0; page < 4; ++page) {
        EXPECT_EQ(Painted(page), 1);
        EXPECT_EQ(At(page, page, 0), page + 1);
    }

    SetActivePage(2);
    SetVisualPage(1);
    // The present count is taken before the out-of-range calls, so equality afterwards proves that
    // none of them presented a frame.
    const uint64_t presents = headless::PresentCount();
    // Pages 4, -1 and 200 are all outside 0 to 3. They leave the active page at 2 and the visual
    // page at 1.
    SetActivePage(4);
    SetActivePage(-1);
    SetVisualPage(4);
    SetVisualPage(200);
    EXPECT_EQ(headless::ActivePage(), 2);
    EXPECT_EQ(headless::VisualPage(), 1);
    EXPECT_EQ(headless::PresentCount(), presents);

    // Drawing goes to the active page whichever page is shown.
    PutPixel(50, 50, 4);
    EXPECT_EQ(At(2, 50, 50), 4);
    EXPECT_EQ(At(1, 50, 50), 0);
    // A valid change of the visual page presents exactly once, raising the count by one.
    SetVisualPage(2);
    EXPECT_EQ(headless::PresentCount(), presents + 1);
}

TEST_F(GraphicsTest, ClearDeviceBlanksOnlyTheActivePage) {
    for (int page = 0; page < 4; ++page) {
        SetActivePage(static_cast<int16_t>(page));
        SetColor(static_cast<uint8_t>(page + 1));
        for (int x = 0; x < 320; ++x)
            Line(x, 0, x, 199);
    }
    SetActivePage(1);
    ClearDevice();
    EXPECT_EQ(Painted(1), 0);
    // An untouched page is still fully painted, 320 * 200 = 64000 pixels, so ClearDevice reached
    // no page but the active one.
    for (int page : {0, 2, 3})
        EXPECT_EQ(Painted(page), 320 * 200);
}

TEST_F(GraphicsTest, LineIncludesBothEndsInTheCurrentColour) {
    SetColor(10);
    // Both ends are inclusive. Columns 10 to 20 make 11 pixels, rows 40 to 45 make 6, a single
    // point makes 1, and the reversed diagonal from (50,50) to (40,40) makes 11.
    Line(10, 10, 20, 10);
    for (int x = 10; x <= 20; ++x)
        EXPECT_EQ(At(0, x, 10), 10);
    EXPECT_EQ(Painted(0), 11);

    ClearDevice();
    Line(30, 40, 30, 45);
    EXPECT_EQ(Painted(0), 6);
    EXPECT_EQ(At(0, 30, 40), 10);
    EXPECT_EQ(At(0, 30, 45), 10);

    ClearDevice();
    Line(5, 5, 5, 5);
    EXPECT_EQ(Painted(0), 1);
    EXPECT_EQ(At(0, 5, 5), 10);

    ClearDevice();
    Line(50, 50, 40, 40);
    EXPECT_EQ(Painted(0), 11);
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(At(0, 40 + i, 40 + i), 10);
}

// A slanted line is one unbroken pixel chain: one pixel per step of its longer
// axis, every step moving at most one pixel along the other, ends included.
TEST_F(GraphicsTest, SlantedLinesAreUnbrokenChainsFromEndToEnd) {
    // A shallow line across the whole width, a steep line leaning left, a shallow line drawn right
    // to left, and a near-vertical line that moves one column over 200 rows.
    const int32_t lines[][4] = {
        {0, 0, 319, 7}, {3, 190, 17, 2}, {300, 10, 20, 60}, {100, 0, 99, 199}};
    for (const auto& l : lines) {
        ClearDevice();
        Line(l[0], l[1], l[2], l[3]);
        EXPECT_EQ(At(0, l[0], l[1]), White);
        EXPECT_EQ(At(0, l[2], l[3]), White);
        // A line is steep when |dy| > |dx|. For (3,190) to (17,2), 188 > 14, so rows 2 to 190 are
        // the major steps and 189 pixels are expected.
        const bool steep = std::abs(l[3] - l[1]) > std::abs(l[2] - l[0]);
        const int from = steep ? std::min(l[1], l[3]) : std::min(l[0], l[2]);
        const int to = steep ? std::max(l[1], l[3]) : std::max(l[0], l[2]);
        int previous = -1;
        for (int major = from; major <= to; ++major) {
            std::vector<int> hits;
            // Every pixel across the other axis is scanned at each major step, so a stray pixel
            // anywhere in that row or column makes hits.size() larger than one.
            for (int minor = 0; minor < (steep ? 320 : 200); ++minor) {
                if ((steep ? At(0, minor, major) : At(0, major, minor)) != 0) hits.push_back(minor);
            }
            ASSERT_EQ(hits.size(), 1u) << "step " << major;
            if (previous >= 0) {
                EXPECT_LE(std::abs(hits[0] - previous), 1) << "step " << major;
            }
            previous = hits[0];
        }
        // The painted total equals the number of major steps, which proves that nothing was drawn
        // outside the major range either.
        EXPECT_EQ(Painted(0), to - from + 1);
    }
}

TEST_F(GraphicsTest, LinesAreClippedToTheScreen) {
    struct Case {
        int32_t x1, y1, x2, y2;
        int painted;
    };
    // The expected counts follow from the on-screen part of each line. For example, (-50,-50) to
    // (50,50) keeps only 0 to 50, which is 51 pixels. (300,190) to (330,220) keeps x and y from
    // 190 to 199, which is 10 pixels.
    const Case cases[] = {
        // Across the screen.
        {.x1 = -10, .y1 = 50, .x2 = 400, .y2 = 50, .painted = 320},
        // A vertical span of huge ends: the whole column.
        {.x1 = 7, .y1 = INT32_MIN, .x2 = 7, .y2 = INT32_MAX, .painted = 200},
        // The same, ends swapped.
        {.x1 = 7, .y1 = INT32_MAX, .x2 = 7, .y2 = -5, .painted = 200},
        // Rows 200 to 239 fall off the bottom.
        {.x1 = 7, .y1 = 150, .x2 = 7, .y2 = 239, .painted = 50},
        // Entirely below.
        {.x1 = 7, .y1 = 500, .x2 = 7, .y2 = 300, .painted = 0},
        // Entirely above.
        {.x1 = 7, .y1 = -300, .x2 = 7, .y2 = -1, .painted = 0},
        // The column right of the screen.
        {.x1 = 320, .y1 = 0, .x2 = 320, .y2 = 199, .painted = 0},
        // The column left of the screen.
        {.x1 = -1, .y1 = 0, .x2 = -1, .y2 = 199, .painted = 0},
        // Enters at the corner.
        {.x1 = -50, .y1 = -50, .x2 = 50, .y2 = 50, .painted = 51},
        // Entirely to the right.
        {.x1 = 330, .y1 = 10, .x2 = 400, .y2 = 20, .painted = 0},
        // Leaves at the bottom.
        {.x1 = 300, .y1 = 190, .x2 = 330, .y2 = 220, .painted = 10},
    };
    for (const Case& c : cases) {
        ClearDevice();
        Line(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(Painted(0), c.painted) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        for (int page = 1; page < 4; ++page)
            EXPECT_EQ(Painted(page), 0);
    }
    ClearDevice();
    // The count alone cannot say which column was drawn. Redrawing the full-range vertical line
    // and checking column 7 row by row proves where the 200 pixels went.
    Line(7, INT32_MIN, 7, INT32_MAX);
    for (int y = 0; y < 200; ++y)
        EXPECT_EQ(At(0, 7, y), White);
}

// The 8x8 glyph of 'A' and of 'H', top row first, leftmost pixel in the high bit.
constexpr uint8_t kGlyphA[8] = {0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00};
constexpr uint8_t kGlyphH[8] = {0xC6, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00};

TEST_F(GraphicsTest, CentredTextDrawsOnlyTheSetPixelsOfEachGlyph) {
    SetTextStyle(2, 0, 1);
    SetTextJustify(1, 1);
    // A background of colour 1, so that pixels a glyph leaves unset can be seen untouched.
    SetColor(1);
    for (int x = 0; x < 320; ++x)
        Line(x, 0, x, 199);
    SetColor(14);
    // Two 8-wide characters make 16 columns. Centred at 160, they start at 160 - 16 / 2 = 152. The
    // top is 100 - 4 = 96.
    OutTextXY(160, 100, "AH");

    // Two characters: columns 160 - 8 .. 160 + 7, rows 96 .. 103.
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            bool set = false;
            if (x >= 152 && x < 168 && y >= 96 && y < 104) {
                // Columns left of 160 belong to the first cell, 'A', and the rest belong to 'H'.
                // (x - 152) % 8 gives the column within a cell, and the mask 0x80 >> column picks
                // its bit.
                const uint8_t* glyph = x < 160 ? kGlyphA : kGlyphH;
                set = (glyph[y - 96] & (0x80 >> ((x - 152) % 8))) != 0;
            }
            ASSERT_EQ(At(0, x, y), set ? 14 : 1) << x << "," << y;
        }
    }
}

TEST_F(GraphicsTest, CentredTextCoversFourColumnsPerCharacterEachSideOfItsPoint) {
    SetTextJustify(1, 1);
    for (const char* text : {"H", "HHH", "HHHHHH"}) {
        ClearDevice();
        // The text length gives the expected box: 8 * n columns wide, starting at 100 - 4 * n.
        const int n = static_cast<int>(std::char_traits<char>::length(text));
        OutTextXY(100, 50, text);
        int left = 320, right = -1, top = 200, bottom = -1;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                if (At(0, x, y) == 0) continue;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
        // 'H' fills its cell's columns 0, 1, 5 and 6 and rows 0 to 6.
        EXPECT_EQ(left, 100 - 4 * n) << text;
        // The rightmost set column of the last 'H' is column 6 of its cell. That gives (100 - 4n)
        // + 8(n - 1) + 6 = 100 + 4n - 2. Rows 0 to 6 from the top at 50 - 4 = 46 end at 52.
        EXPECT_EQ(right, 100 + 4 * n - 2) << text;
        EXPECT_EQ(top, 46) << text;
        EXPECT_EQ(bottom, 52) << text;
    }
}

TEST_F(GraphicsTest, TextIsClippedAtTheScreenEdges) {
    SetTextJustify(1, 1);
    // Only the 'H' cell, columns 0 to 7, reaches the screen. Its glyph rows 4 to 7 land on screen
    // rows 0 to 3, which is why the expected row is kGlyphH[y + 4].
    OutTextXY(0, 0, "AH");  // columns -8..7, rows -4..3
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            bool set = x < 8 && y < 4 && (kGlyphH[y + 4] & (0x80 >> x)) != 0;
            ASSERT_EQ(At(0, x, y), set ? White : 0) << x << "," << y;
        }
    }
    ClearDevice();
    // 'H' covers columns 311 to 318, and only the first column of 'A' lands on column 319. Screen
    // rows 195 to 199 show glyph rows 0 to 4.
    OutTextXY(319, 199, "HA");  // columns 311..326, rows 195..202
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            bool set = x >= 311 && y >= 195 && (kGlyphH[y - 195] & (0x80 >> (x - 311))) != 0;
            if (x >= 319 && y >= 195) set = (kGlyphA[y - 195] & (0x80 >> (x - 319))) != 0;
            ASSERT_EQ(At(0, x, y), set ? White : 0) << x << "," << y;
        }
    }
    ClearDevice();
    // Positions at the int32 limits must paint nothing, even though computing their cells moves
    // far past the int32 range.
    OutTextXY(INT32_MIN, INT32_MAX, "HH");
    OutTextXY(INT32_MAX, 100, "HH");
    EXPECT_EQ(Painted(0), 0);
}

TEST_F(GraphicsTest, RunWritesWhatPutPixelWouldColumnByColumn) {
    std::mt19937 random(5);
    std::vector<uint8_t> expected(320 * 200, 0);
    // A quarter of the positions are any 32-bit value, a quarter are exactly INT32_MIN or
    // INT32_MAX, and half lie in -40 to 359. Most runs therefore clip on one side or both.
    auto position = [&random]() -> int32_t {
        switch (random() % 4) {
            case 0:
                return static_cast<int32_t>(random());  // anything at all
            case 1:
                return random() % 2 == 0 ? INT32_MIN : INT32_MAX;
            default:
                return static_cast<int32_t>(random() % 400) - 40;
        }
    };
    for (int run = 0; run < 5000; ++run) {
        const int32_t x1 = position(), x2 = position();
        // Rows from -30 to 229, so about a quarter of the runs miss the screen vertically and must
        // change nothing.
        const int32_t y = static_cast<int32_t>(random() % 260) - 30;
        const auto colour = static_cast<uint8_t>(random());
        SetColor(Cyan);
        PutRun(x1, x2, y, colour);
        // The current colour is set to Cyan before each run and checked afterwards. This shows
        // that PutRun takes its own colour argument and leaves the current colour alone.
        ASSERT_EQ(GetColor(), Cyan) << "a run keeps the current colour";
        // Clamping in int64 keeps the extremes exact. For example, x1 = INT32_MAX and x2 = -40
        // give left 0 and right 319, which is the whole row.
        const int64_t left = std::max<int64_t>(std::min(x1, x2), 0);
        const int64_t right = std::min<int64_t>(std::max(x1, x2), 319);
        for (int64_t x = left; x <= right && y >= 0 && y < 200; ++x)
            expected[static_cast<size_t>(y * 320 + x)] = colour;
        // The whole page is compared after every run, and expected builds up over all 5000 runs. A
        // write anywhere wrong fails at the run that made it.
        for (int i = 0; i < 320 * 200; ++i) {
            // Unary plus turns each uint8_t into an int, so a failure prints numbers rather than
            // raw characters.
            ASSERT_EQ(+headless::Page(0)[i], +expected[static_cast<size_t>(i)])
                << "run " << x1 << ".." << x2 << " on row " << y << ": pixel " << i;
        }
    }
}

// Text drawn pixel by pixel through the glyphs, as the platform defines it.
void PlainText(std::vector<uint8_t>& page, int64_t x, int64_t y, int horizontal, int vertical,
               const std::string& text, uint8_t colour) {
    // Each character is 8 columns wide. Horizontal 1 centres the text, 2 ends it at x, and any
    // other value starts it at x. For example, 3 characters with horizontal 1 at x = 100 start at
    // 88.
    const int64_t width = 8 * static_cast<int64_t>(text.size());
    const int64_t left = horizontal == 1 ? x - width / 2 : horizontal == 2 ? x - width : x;
    // Vertical 1 puts the 8 rows around y, 0 puts them just above y, and any other value starts
    // them at y. For example, y = 50 with vertical 0 gives rows 42 to 49.
    const int64_t top = vertical == 1 ? y - 4 : vertical == 0 ? y - 8 : y;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto code = static_cast<unsigned char>(text[i]);
        // A code from 128 draws nothing but still takes up its cell, because the column of each
        // later character comes from its index i.
        if (code >= 128) continue;
        for (int row = 0; row < 8; ++row) {
            for (int bit = 0; bit < 8; ++bit) {
                const int64_t px = left + 8 * static_cast<int64_t>(i) + bit, py = top + row;
                // Only set glyph bits that land on the screen are written. Unset bits leave
                // whatever is already on the page.
                if ((kFontGlyphs[code][row] & (0x80 >> bit)) && px >= 0 && px < 320 && py >= 0 &&
                    py < 200) {
                    page[static_cast<size_t>(py * 320 + px)] = colour;
                }
            }
        }
    }
}

TEST_F(GraphicsTest, TextDrawsTheSetPixelsOfItsGlyphsWhereverItLies) {
    std::mt19937 random(3);
    std::vector<uint8_t> expected(320 * 200, 0);
    // All nine pairs of horizontal and vertical justification 0 to 2, each over a grid of
    // positions that reaches past every edge of the screen.
    for (int justify = 0; justify < 9; ++justify) {
        const int horizontal = justify % 3, vertical = justify / 3;
        SetTextJustify(static_cast<int16_t>(horizontal), static_cast<int16_t>(vertical));
        for (int32_t y = -14; y < 214; y += 5) {
            for (int32_t x = -40; x < 360; x += 23) {
                // Lengths run from 0 to 5, so empty strings are drawn too and must change nothing.
                std::string text(random() % 6, ' ');
                for (char& c : text)
                    c = static_cast<char>(random() % 160);  // codes from 128 are skipped
                const auto colour = static_cast<uint8_t>(random());
                SetColor(colour);
                OutTextXY(x, y, text);
                PlainText(expected, x, y, horizontal, vertical, text, colour);
            }
            // The page is never cleared in this test. Every call so far, across all
            // justifications, must still match the model pixel for pixel.
            for (int i = 0; i < 320 * 200; ++i) {
                ASSERT_EQ(+headless::Page(0)[i], +expected[static_cast<size_t>(i)])
                    << "justification " << horizontal << "," << vertical << ", row " << y
                    << ": pixel " << i;
            }
        }
    }
}

}  // namespace
