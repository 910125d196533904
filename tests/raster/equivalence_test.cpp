// The raster routines draw row runs where their plain form draws pixel by pixel
// and span by span (tests/raster/plain_raster.h). Every call must leave the same
// page and the same current colour: checked after each of many calls, on sweeps of
// the shapes the game draws and on random arguments from the whole 16-bit range.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>

#include "tests/raster/plain_raster.h"
#include "tests/raster/raster_fixture.h"

namespace {

// The size of one page as headless::Page returns it, one byte per pixel, row after row; Compare
// reads byte i as column i % kScreenWidth, row i / kScreenWidth.
constexpr int kPageBytes = kScreenWidth * kScreenHeight;

// Each call runs twice: once through the game's routines on page 0, once through the plain form on
// the plain::Screen held in expected. Later calls build on what earlier ones left, so the first
// call after which the two sides differ is the one that fails.
class RasterEquivalence : public raster_test::BlankScreen {
protected:
    // Both sides get the same seeded pattern, so every run starts from the same picture and from
    // two equal pages.
    void SetUp() override {
        BlankScreen::SetUp();
        // A patterned page, so that a pixel drawn or left alone shows either way.
        std::mt19937 pattern(7);
        for (int y = 0; y < kScreenHeight; ++y) {
            for (int x = 0; x < kScreenWidth; ++x) {
                // Each draw keeps only its low byte, so any colour from 0 to 255 may already lie
                // on the page, including the colours the calls draw in.
                const auto colour = static_cast<uint8_t>(pattern());
                PutPixel(x, y, colour);
                expected.page[y * kScreenWidth + x] = colour;
            }
        }
        // The game's current colour must match the plain screen's before the first call, or the
        // colour check would fail on a difference set up here.
        SetColor(expected.colour);
    }

    // The same current colour on both sides, then the call on both, then the check.
    template <typename Game, typename Plain>
    void Compare(const std::string& call, Game game, Plain plainForm) {
        // The colour moves on with each call, wrapping at one byte: call 0 gives 11, call 1 gives
        // 48, call 7 gives 270, kept as 14. A routine that fails to set or keep the current colour
        // then shows in the ASSERT below and does not pass by chance.
        const auto colour = static_cast<uint8_t>(calls * 37 + 11);
        SetColor(colour);
        plain::SetColor(expected, colour);
        game();
        plainForm(expected);
        ++calls;
        // The colour is checked first, and as an ASSERT, so a mismatch ends the test with the
        // call's text before the page is read.
        ASSERT_EQ(GetColor(), expected.colour) << call;
        const uint8_t* page = headless::Page(0);
        // One memcmp settles the usual case. Only on a difference does the loop walk the page to
        // name the first differing pixel, and its ASSERT stops there; unary plus prints the bytes
        // as numbers, not characters.
        if (std::memcmp(page, expected.page, kPageBytes) == 0) return;
        for (int i = 0; i < kPageBytes; ++i) {
            ASSERT_EQ(+page[i], +expected.page[i])
                << call << ": column " << i % kScreenWidth << ", row " << i / kScreenWidth;
        }
    }

    // Each wrapper builds the call's text with its exact arguments, so a failing call can be
    // replayed as printed.
    void Line(uint8_t colour, uint8_t fill, double x1, double y1, double x2, double y2) {
        Compare(
            "DrawLine(" + std::to_string(+colour) + ", " + std::to_string(+fill) + ", " + Text(x1) +
                ", " + Text(y1) + ", " + Text(x2) + ", " + Text(y2) + ")",
            [&] { DrawLine(colour, fill, x1, y1, x2, y2); },
            [&](plain::Screen& s) { plain::DrawLine(s, colour, fill, x1, y1, x2, y2); });
    }

    void Band(uint8_t colour, uint8_t mode, double x1, double y1, double x2, double y2) {
        Compare(
            "DrawBand(" + std::to_string(+colour) + ", " + std::to_string(+mode) + ", " + Text(x1) +
                ", " + Text(y1) + ", " + Text(x2) + ", " + Text(y2) + ")",
            [&] { DrawBand(colour, mode, x1, y1, x2, y2); },
            [&](plain::Screen& s) { plain::DrawBand(s, colour, mode, x1, y1, x2, y2); });
    }

    void Circle(uint8_t colour, uint8_t filled, double x, double y, double radius) {
        Compare(
            "DrawCircle(" + std::to_string(+colour) + ", " + std::to_string(+filled) + ", " +
                Text(x) + ", " + Text(y) + ", " + Text(radius) + ")",
            [&] { DrawCircle(colour, filled, x, y, radius); },
            [&](plain::Screen& s) { plain::DrawCircle(s, colour, filled, x, y, radius); });
    }

    // Every entry of corners.corners is printed, even those past count, because both sides receive
    // the whole list.
    void Polygon(const VertexList& corners, int16_t count, uint16_t colour, int16_t filled) {
        std::string call = "DrawPolygon({";
        for (const VertexPoint& corner : corners.corners) {
            call += "(" + std::to_string(corner.x) + ", " + std::to_string(corner.y) + ")";
        }
        call += "}, " + std::to_string(count) + ", " + std::to_string(colour) + ", " +
                std::to_string(filled) + ")";
        Compare(
            call, [&] { DrawPolygon(corners, count, colour, filled); },
            [&](plain::Screen& s) { plain::DrawPolygon(s, corners, count, colour, filled); });
    }

    // A new colour for every call, so that no pixel drawn by mistake hides under
    // one drawn rightly in the same colour before.
    uint8_t Fresh() { return static_cast<uint8_t>(calls % 251 + 1); }

    // %.17g prints enough digits for the same double to read back, so fractional and huge
    // arguments replay exactly; NaN and infinities print as nan and inf.
    static std::string Text(double value) {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", value);
        return text;
    }

    // The page and current colour that the plain forms keep. SetUp fills them, and each Compare
    // call advances them.
    plain::Screen expected = {};
    // The number of Compare calls so far. It sets the colour of the next call in Compare and the
    // colour Fresh returns: calls % 251 + 1 runs 1 to 251, so Fresh never returns 0, and call 251
    // gives 1 again.
    int calls = 0;
};

TEST_F(RasterEquivalence, HorizonsOfEveryTiltAndHeight) {
    // The horizon runs from x = 0 to x = 320; its rows span the screen and far past it.
    for (double left = -700.25; left < 900; left += 37.5) {
        // The outer loop takes 43 left heights from -700.25 to 874.75 and this one 39 right
        // heights from -700.75 to 866.75, 1677 horizons in all; the fractions keep their end rows
        // off whole numbers.
        for (double right = -700.75; right < 900; right += 41.25) {
            Line(Fresh(), kFillBelow, 0.0, left, 320.0, right);
            // A failed ASSERT in Compare only returns from Compare, so the sweep stops here
            // itself; later calls would build on a page already wrong.
            if (HasFatalFailure()) return;
        }
    }
    // Rows on and just off whole values at the screen's top, at row 199/200, the last screen row
    // and the one past it, and at 239.9/240, where the drawing space ends.
    for (double row : {-0.5, 0.0, 0.5, 130.0, 199.5, 200.0, 239.9, 240.0}) {
        Line(Fresh(), kFillBelow, 0.0, row, 320.0, row);
        Line(Fresh(), kFillBelow, 320.0, row, 0.0, row + 0.25);
        Line(Fresh(), kFillBelow, 160.0, row - 300, 160.0, row + 300);  // vertical: no side fill
        if (HasFatalFailure()) return;
    }
}

TEST_F(RasterEquivalence, DiscsOfEverySizeAroundAndBeyondTheEdges) {
    const double centres[] = {-80.5, -3.0, 0.25, 17.0, 159.5, 160.0, 301.75, 319.0, 340.5};
    const double rows[] = {-60.5, 0.0, 99.25, 120.0, 199.0, 236.5, 290.0};
    // Radii step by half a pixel up to 12, then by 7.25: 24 values from 0.5 to 12 and 17 more from
    // 19.25 to 135.25, each drawn at 63 centres in and around the screen, 2583 discs.
    for (double radius = 0.5; radius < 140; radius += radius < 12 ? 0.5 : 7.25) {
        for (double x : centres) {
            for (double y : rows) {
                Circle(Fresh(), kFilled, x, y, radius);
                if (HasFatalFailure()) return;
            }
        }
    }
    // Rows that wrap around the 16-bit range, and radii far beyond the screen.
    Circle(Fresh(), kFilled, 160, 32000, 3000);
    Circle(Fresh(), kFilled, 160, -32000, 3000);
    Circle(Fresh(), kFilled, 100, 32767, 40);
    // Radius 32767 is the top of the signed 16-bit range; the next call pairs it with a centre at
    // the bottom of that range, -32768.
    Circle(Fresh(), kFilled, 100, 100, 32767);
    Circle(Fresh(), kFilled, -32768, 100, 32767);
}

TEST_F(RasterEquivalence, OutlinesAroundWholeAndFractionalCentres) {
    const double centres[] = {-40.0, -0.5, 0.0, 0.3, 160.0, 160.5, 319.0, 319.75, 400.0};
    const double rows[] = {-20.0, -0.25, 0.0, 120.0, 120.5, 239.0, 239.5, 260.0};
    // 181 squared is 32761, under 32767, while 182 squared is 33124, which is not, so the pair
    // brackets the radius whose square leaves 16 bits; -3 adds a negative radius.
    for (double radius : {0.0, 0.5, 1.0, 2.5, 5.0, 10.0, 29.0, 70.0, 99.5, 181.0, 182.0, -3.0}) {
        for (double x : centres) {
            for (double y : rows) {
                Circle(Fresh(), kOutlined, x, y, radius);
                if (HasFatalFailure()) return;
            }
        }
    }
    // Centres whose sums round in extended precision, and centres past 2^20.
    Circle(Fresh(), kOutlined, 1e-300, 100, 10);
    Circle(Fresh(), kOutlined, -1e-300, 100, 10);
    Circle(Fresh(), kOutlined, 100, std::nextafter(5.0, 0.0), 10);
    // 1048576 is 2^20, and -1048577 lies one below -2^20.
    Circle(Fresh(), kOutlined, 1048576.0, 100, 10);
    Circle(Fresh(), kOutlined, -1048577.0, 100, 10);
    // A NaN centre: whatever each side draws, the pages must still match.
    Circle(Fresh(), kOutlined, std::numeric_limits<double>::quiet_NaN(), 100, 10);
}

TEST_F(RasterEquivalence, LevelLinesBandsAndPolygonRows) {
    // Rows straddle the screen's top and bottom and the end of the drawing space; the end columns
    // run from -32768 to 32767 and cross 16384, 2^14, on both sides, 504 lines in all.
    for (int16_t row : {-1, 0, 150, 199, 200, 239, 240}) {
        for (double from : {-32768.0, -20000.0, -5.5, 0.0, 100.0, 319.0, 320.0, 16383.0, 32767.0}) {
            for (double to : {-32768.0, -16384.0, -1.0, 0.0, 5.0, 319.5, 16383.0, 16384.0}) {
                Line(Fresh(), kNoFill, from, row, to, row);
                if (HasFatalFailure()) return;
            }
        }
    }
    // Modes 0 and 1, and 2 as a value that is neither. Each box is given once top-down, once
    // bottom-up reaching past both the top and the bottom of the screen.
    for (uint8_t mode : {0, 1, 2}) {
        for (double left : {-20.0, 0.0, 106.0, 319.0, 400.0}) {
            for (double right : {-5.0, 5.0, 214.0, 319.0, 330.0}) {
                Band(Fresh(), mode, left, 46, right, 154);
                Band(Fresh(), mode, left, 250, right, -30);
                if (HasFatalFailure()) return;
            }
        }
    }
    // Houses and hills as the scenery draws them, near and far, tilted both ways.
    for (int size = 1; size < 80; size += 3) {
        // The tilt runs from -size to size in steps of 1 + size / 4: size 40 takes steps of 11,
        // from -40 to 37.
        for (int tilt = -size; tilt <= size; tilt += 1 + size / 4) {
            for (int16_t x : {int16_t{-30}, int16_t{10}, int16_t{160}, int16_t{315}}) {
                const int16_t y = static_cast<int16_t>(150 + tilt);
                const VertexList wall = {{{Low16(x - size), Low16(y + tilt)},
                                          {Low16(x + size), Low16(y - tilt)},
                                          {Low16(x + size - tilt), Low16(y - tilt - size)},
                                          {Low16(x - size - tilt), Low16(y + tilt - size)}}};
                Polygon(wall, 4, Fresh(), kFilled);
                // With count 3 only three corners are in use; the fourth is set to (0, 0) so both
                // sides get the same list either way.
                const VertexList hill = {{{Low16(x - 3 * size), Low16(y + tilt)},
                                          {Low16(x + 3 * size), Low16(y - tilt)},
                                          {Low16(x - tilt), Low16(y - 3 * size)},
                                          {0, 0}}};
                Polygon(hill, 3, Fresh(), kFilled);
                if (HasFatalFailure()) return;
            }
        }
    }
}

// Arguments as the raster fuzzer makes them: values that matter, whole positions
// on and around the screen with fractions, and any bit pattern.
class Arguments {
public:
    // A fixed seed makes the argument stream, and so the whole random test, repeat from run to
    // run. Every method draws from the one generator, so a change in the order of draws changes
    // every later argument.
    explicit Arguments(uint32_t seed) : random(seed) {}

    // random() % 10 picks the kind: 0 gives a listed value, 1 any int16 plus a fraction, and 2 any
    // 64-bit pattern, which may be NaN, infinite or subnormal. The other seven in ten give a whole
    // number from -240 to 559 plus a fraction.
    double Real() {
        // Screen and drawing-space edges, both ends of the 16-bit range with halves past them,
        // 65536.5 just past 2^16, 2^63, and floating-point extremes.
        static const double kSpecial[] = {0.0,
                                          -0.0,
                                          0.5,
                                          -0.5,
                                          -0.999,
                                          319.99,
                                          320.0,
                                          239.5,
                                          240.0,
                                          16383.0,
                                          16384.0,
                                          32767.5,
                                          -32768.5,
                                          65536.5,
                                          1e9,
                                          9223372036854775808.0,
                                          -1e300,
                                          std::numeric_limits<double>::denorm_min(),
                                          std::numeric_limits<double>::quiet_NaN(),
                                          std::numeric_limits<double>::infinity(),
                                          -std::numeric_limits<double>::infinity()};
        const uint32_t kind = random() % 10;
        if (kind == 0) return kSpecial[random() % std::size(kSpecial)];
        // The cast keeps the draw's low 16 bits as a signed value from -32768 to 32767.
        if (kind == 1) return static_cast<int16_t>(random()) + Fraction();
        if (kind == 2) {
            // Two 32-bit draws become the high and low halves of 64 bits, and memcpy reads them as
            // a double.
            uint64_t bits = random();
            bits = bits << 32 | random();
            double value;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        }
        return static_cast<int>(random() % 800) - 240 + Fraction();
    }

    int16_t Coordinate() {
        // One time in eight any int16; otherwise -90 to 409, around the 320 columns of the screen.
        if (random() % 8 == 0) return static_cast<int16_t>(random());
        return static_cast<int16_t>(static_cast<int>(random() % 500) - 90);
    }

    uint8_t Flag() {
        const uint32_t value = random() % 8;
        // 0, 1 and 2 come straight through three times in eight; otherwise the low byte of a fresh
        // draw, which can be any of the 256 values.
        return static_cast<uint8_t>(value < 3 ? value : random());
    }

    uint32_t Next() { return random(); }

private:
    double Fraction() {
        // 0.0 is listed twice, so a whole value comes one time in three; 0.999 lies just under the
        // next whole value.
        static const double kFractions[] = {0.0, 0.0, 0.5, -0.5, 0.25, 0.999};
        return kFractions[random() % std::size(kFractions)];
    }

    std::mt19937 random;
};

TEST_F(RasterEquivalence, RandomCallsOverTheWhole16BitRange) {
    Arguments in(2024);
    for (int call = 0; call < 6000; ++call) {
        const auto colour = static_cast<uint8_t>(in.Next());
        // Five kinds of call, chosen evenly: lines, bands, filled discs, outlines with any flag,
        // and polygons.
        switch (in.Next() % 5) {
            case 0: {
                // The draws go into named constants first because the order in which function
                // arguments are evaluated is unspecified, and the argument stream must not depend
                // on it.
                const double x1 = in.Real(), y1 = in.Real(), x2 = in.Real(), y2 = in.Real();
                Line(colour, in.Flag(), x1, y1, x2, y2);
                break;
            }
            case 1: {
                const double x1 = in.Real(), y1 = in.Real(), x2 = in.Real(), y2 = in.Real();
                Band(colour, in.Flag(), x1, y1, x2, y2);
                break;
            }
            case 2: {
                const double x = in.Real(), y = in.Real(), radius = in.Real();
                Circle(colour, kFilled, x, y, radius);
                break;
            }
            case 3: {
                const double x = in.Real(), y = in.Real();
                // Half the time a whole radius below 200, otherwise any Real.
                const double radius = in.Next() % 2 == 0 ? in.Next() % 200 : in.Real();
                // Outlines of 2^16 steps and more differ only in length: left out.
                if (!plain::OutlineIsLong(radius, 1 << 16)) Circle(colour, in.Flag(), x, y, radius);
                break;
            }
            default: {
                // All four corners are always set, while count runs from 0 to 5, so counts of zero
                // and past four are tried as well.
                VertexList corners;
                for (VertexPoint& corner : corners.corners)
                    corner = {in.Coordinate(), in.Coordinate()};
                const auto count = static_cast<int16_t>(in.Next() % 6);
                Polygon(corners, count, static_cast<uint16_t>(in.Next()),
                        static_cast<int16_t>(in.Flag()));
                break;
            }
        }
        if (HasFatalFailure()) return;
    }
}

}  // namespace
