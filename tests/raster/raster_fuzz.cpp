// Fuzzer for the raster routines: each input is a page to draw on and up to eight
// calls of DrawSpan, DrawBand, DrawLine, DrawCircle and DrawPolygon with arbitrary
// arguments. Besides the sanitizers it checks, after every call, that each pixel
// the call changed holds the call's colour and lies where that call may draw, that
// the page and the current colour are exactly those the routine's plain form
// (tests/raster/plain_raster.h) leaves, and, after all calls, that the three other
// pages are still blank.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "base/numbers.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "raster/raster.h"
#include "tests/raster/plain_raster.h"

namespace {

constexpr int kMaxCalls = 8;
constexpr int kPageBytes = kScreenWidth * kScreenHeight;
constexpr int kDrawingColumns = 320;
constexpr int kDrawingRows = 240;
constexpr int16_t kExactWalk = 16383;  // longest line walk whose accumulators stay exact

// An outline whose first region would take more steps than this (a radius whose
// 16-bit square and truncation send the step terms the long way round, such as
// +inf) runs up to about 2^31 steps: seconds plain, over a minute under the sanitizers.
// One runs only when the input's second byte holds the key and the process still
// has some of the ROTORFIRE_FUZZ_LONG_OUTLINES it was started with (default none),
// so bounded runs stay bounded; any other long outline is skipped.
constexpr int32_t kOutlineStepLimit = 1 << 16;
constexpr uint8_t kLongOutlineKey = 0xC7;
long longOutlinesLeft = 0;

// ---- Decoding: front to back, every byte past the end reads as 0 ----

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at;
};

uint8_t Byte(Reader& in) {
    return in.at < in.size ? in.data[in.at++] : 0;
}

int16_t Int16(Reader& in) {
    const uint16_t low = Byte(in);
    const uint16_t high = Byte(in);
    return static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
}

const double kInterestingReals[] = {
    0.0,
    -0.0,
    0.5,
    -0.5,
    0.999,
    -0.999,
    1.0,
    -1.0,
    1.5,
    2.5,
    10.0,
    181.0,
    182.0,
    255.5,
    256.0,
    319.0,
    319.99,
    320.0,
    320.5,
    199.5,
    200.0,
    239.0,
    239.5,
    240.0,
    -1000.0,
    16383.0,
    16384.0,
    32767.0,
    32767.5,
    32768.0,
    -32768.0,
    -32768.5,
    -32769.0,
    65535.0,
    65536.0,
    65536.5,
    1e9,
    3.04e9,
    4294967296.0,
    9223372036854775808.0,
    -9223372036854775808.0,
    1e300,
    -1e300,
    std::numeric_limits<double>::denorm_min(),
    -std::numeric_limits<double>::denorm_min(),
    std::numeric_limits<double>::min(),
    std::numeric_limits<double>::max(),
    -std::numeric_limits<double>::max(),
    std::numeric_limits<double>::quiet_NaN(),
    -std::numeric_limits<double>::quiet_NaN(),
    std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(),
};
constexpr size_t kInterestingCount = sizeof(kInterestingReals) / sizeof(kInterestingReals[0]);

const double kFractions[] = {0.0, 0.5, -0.5, 0.999};

// A selector byte picks the source: the table, a 16-bit whole number plus a
// fraction (positions on and near the screen), or a raw 8-byte pattern.
double Real(Reader& in) {
    const uint8_t selector = Byte(in);
    if (selector < 96) return kInterestingReals[selector % kInterestingCount];
    if (selector < 192) return Int16(in) + kFractions[selector & 3];
    uint8_t raw[sizeof(double)];
    for (uint8_t& b : raw)
        b = Byte(in);
    double value;
    std::memcpy(&value, raw, sizeof value);
    return value;
}

// Mostly a small position around the screen, sometimes any 16-bit value.
int16_t Coordinate(Reader& in) {
    const uint8_t selector = Byte(in);
    const int16_t value = Int16(in);
    if (selector >= 160) return value;
    return static_cast<int16_t>(static_cast<uint16_t>(value) % 400 - 40);
}

// Flags are 0 or 1 half the time, any byte otherwise.
uint8_t Flag(Reader& in) {
    const uint8_t value = Byte(in);
    return value < 128 ? value & 1 : value;
}

// ---- Where a call may draw ----

// The checks below run per changed pixel; left out of the coverage feedback, they
// neither slow the fuzzer down nor steer it with features of their own.
#define RASTER_FUZZ_UNCOVERED __attribute__((no_sanitize("coverage")))

// Inclusive bounds in the call's own integer coordinates.
struct Box {
    int64_t left, right, top, bottom;
};
constexpr Box kAnywhere = {INT64_MIN, INT64_MAX, INT64_MIN, INT64_MAX};
constexpr Box kNowhere = {1, 0, 1, 0};

// One axis of an exact line walk: start, direction and length, 16-bit wrapped.
struct Walk {
    bool used;
    int16_t start;
    int16_t step;
    int16_t extent;
};

struct Footprint {
    uint8_t colour;
    Box box;
    bool edgeRowsOnly;  // DrawBand in a mode other than 0 and 1
    int64_t edgeRow1, edgeRow2;
    Walk columns;  // a changed column must be on the walk when used
    Walk rows;
};

Footprint Anywhere(uint8_t colour) {
    return {colour, kAnywhere, false, 0, 0, {}, {}};
}

int64_t Min(int64_t a, int64_t b) {
    return a < b ? a : b;
}
int64_t Max(int64_t a, int64_t b) {
    return a < b ? b : a;
}

RASTER_FUZZ_UNCOVERED bool OnWalk(const Walk& walk, int64_t at) {
    if (!walk.used) return true;
    const int16_t along = Low16((at - walk.start) * walk.step);
    return along >= 0 && along <= walk.extent;
}

RASTER_FUZZ_UNCOVERED bool Allowed(const Footprint& f, int64_t column, int64_t row) {
    if (column < f.box.left || column > f.box.right) return false;
    if (row < f.box.top || row > f.box.bottom) return false;
    if (f.edgeRowsOnly && row != f.edgeRow1 && row != f.edgeRow2) return false;
    return OnWalk(f.columns, column) && OnWalk(f.rows, row);
}

// Names the broken rule, then stops so that libFuzzer keeps the input.
[[noreturn]] void Fail(const char* what, int64_t column = -1, int64_t row = -1) {
    std::fprintf(stderr, "raster fuzzer: %s (column %lld, row %lld)\n", what,
                 static_cast<long long>(column), static_cast<long long>(row));
    __builtin_trap();
}

RASTER_FUZZ_UNCOVERED const uint8_t* ActiveBytes() {
    return headless::Page(headless::ActivePage());
}

RASTER_FUZZ_UNCOVERED uint8_t At(int64_t column, int64_t row) {
    return ActiveBytes()[row * kScreenWidth + column];
}

RASTER_FUZZ_UNCOVERED bool OnScreen(int64_t column, int64_t row) {
    return column >= 0 && column < kScreenWidth && row >= 0 && row < kScreenHeight;
}

bool InDrawingSpace(int64_t column, int64_t row) {
    return column >= 0 && column < kDrawingColumns && row >= 0 && row < kDrawingRows;
}

// A pixel the call must have drawn, when it lies on the screen.
RASTER_FUZZ_UNCOVERED void ExpectDrawn(int64_t column, int64_t row, uint8_t colour) {
    if (OnScreen(column, row) && At(column, row) != colour) {
        Fail("a pixel the call must draw is missing", column, row);
    }
}

// Every changed pixel holds the call's colour and lies in its footprint.
RASTER_FUZZ_UNCOVERED void CheckChanges(const uint8_t* before, const Footprint& f) {
    const uint8_t* after = ActiveBytes();
    for (int row = 0; row < kScreenHeight; ++row) {
        const int offset = row * kScreenWidth;
        if (std::memcmp(before + offset, after + offset, kScreenWidth) == 0) continue;
        for (int column = 0; column < kScreenWidth; ++column) {
            if (before[offset + column] == after[offset + column]) continue;
            if (after[offset + column] != f.colour)
                Fail("a pixel changed to another colour", column, row);
            if (!Allowed(f, column, row))
                Fail("a pixel changed outside the call's footprint", column, row);
        }
    }
}

// ---- The calls ----

// The page as the plain forms draw it, call for call.
plain::Screen shadow;

Footprint SpanCall(Reader& in) {
    const int16_t x = Coordinate(in);
    const int16_t y1 = Coordinate(in);
    const int16_t y2 = Coordinate(in);
    const uint8_t colour = Byte(in);
    DrawSpan(x, y1, y2, colour);
    plain::DrawSpan(shadow, x, y1, y2, colour);
    if (GetColor() != colour) Fail("DrawSpan left another current colour");
    const int64_t top = Min(y1, y2);
    const int64_t bottom = Max(y1, y2);
    for (int64_t row = Max(top, 0); row <= Min(bottom, kScreenHeight - 1); ++row) {
        ExpectDrawn(x, row, colour);
    }
    return {colour, {x, x, top, bottom}, false, 0, 0, {}, {}};
}

Footprint BandCall(Reader& in) {
    const uint8_t colour = Byte(in);
    const uint8_t mode = Flag(in);
    const double x1 = Real(in), y1 = Real(in), x2 = Real(in), y2 = Real(in);
    DrawBand(colour, mode, x1, y1, x2, y2);
    plain::DrawBand(shadow, colour, mode, x1, y1, x2, y2);
    const int64_t first = Trunc16(x1), last = Trunc16(x2);
    const int64_t row1 = Trunc16(y1), row2 = Trunc16(y2);
    if (last < first) return {colour, kNowhere, false, 0, 0, {}, {}};
    for (int64_t column = Max(first, 0); column <= Min(last, kScreenWidth - 1); ++column) {
        ExpectDrawn(column, row1, colour);
        ExpectDrawn(column, row2, colour);
        if (mode != 1) continue;
        for (int64_t row = Max(Min(row1, row2), 0); row <= Min(Max(row1, row2), kScreenHeight - 1);
             ++row) {
            ExpectDrawn(column, row, colour);
        }
    }
    const Box box = {first, last, Min(row1, row2), Max(row1, row2)};
    return {colour, box, mode != 0 && mode != 1, row1, row2, {}, {}};
}

Footprint LineCall(Reader& in) {
    const uint8_t colour = Byte(in);
    const uint8_t fillBelow = Flag(in);
    const double x1 = Real(in), y1 = Real(in), x2 = Real(in), y2 = Real(in);
    DrawLine(colour, fillBelow, x1, y1, x2, y2);
    plain::DrawLine(shadow, colour, fillBelow, x1, y1, x2, y2);

    const int16_t startX = Trunc16(x1), startY = Trunc16(y1);
    const int16_t endX = Trunc16(x2), endY = Trunc16(y2);
    const int16_t dx = Low16(int32_t{endX} - startX), dy = Low16(int32_t{endY} - startY);
    const int16_t ax = Low16(dx < 0 ? -int32_t{dx} : dx);
    const int16_t ay = Low16(dy < 0 ? -int32_t{dy} : dy);
    // Longer walks wrap their accumulators; only the colour is checked for them.
    if (ax < 0 || ay < 0 || ax > kExactWalk || ay > kExactWalk) return Anywhere(colour);
    const Walk columns = {true, startX, static_cast<int16_t>(dx < 0 ? -1 : 1), ax};
    const Walk rows = {true, startY, static_cast<int16_t>(dy < 0 ? -1 : 1), ay};
    if (InDrawingSpace(startX, startY)) ExpectDrawn(startX, startY, colour);
    if (InDrawingSpace(endX, endY)) ExpectDrawn(endX, endY, colour);
    if (fillBelow != 1) return {colour, kAnywhere, false, 0, 0, columns, rows};
    const bool sideFill = (x1 < x2 && y1 < y2) || (x2 < x1 && y2 < y1) || (x1 < x2 && y2 < y1) ||
                          (x2 < x1 && y1 < y2);
    if (sideFill) return Anywhere(colour);
    return {colour, kAnywhere, false, 0, 0, columns, {}};
}

// Whether the outline's first region would run past the step limit.
RASTER_FUZZ_UNCOVERED bool OutlineIsLong(double radius) {
    return plain::OutlineIsLong(radius, kOutlineStepLimit);
}

Footprint Disc(uint8_t colour, double x, double y, double radius) {
    DrawCircle(colour, 1, x, y, radius);
    plain::DrawCircle(shadow, colour, 1, x, y, radius);
    const int64_t cx = Trunc16(x), cy = Trunc16(y), r = Trunc16(radius);
    if (r <= 0) return {colour, kNowhere, false, 0, 0, {}, {}};
    ExpectDrawn(cx, cy, colour);
    // Rows past the 16-bit range wrap; then only the columns are checked.
    const bool rowsWrap = cy - r < INT16_MIN || cy + r > INT16_MAX;
    const Box box = {cx - r + 1, cx + r - 1, rowsWrap ? INT64_MIN : cy - r,
                     rowsWrap ? INT64_MAX : cy + r};
    return {colour, box, false, 0, 0, {}, {}};
}

Footprint Outline(uint8_t colour, uint8_t filled, double x, double y, double radius) {
    DrawCircle(colour, filled, x, y, radius);
    plain::DrawCircle(shadow, colour, filled, x, y, radius);
    // Only a whole radius whose square fits 16 bits, around a finite centre,
    // gives a true circle; any other is checked for its colour alone.
    if (!(radius >= 0 && radius <= 181 && radius == std::trunc(radius))) return Anywhere(colour);
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e6 || std::fabs(y) > 1e6) {
        return Anywhere(colour);
    }
    const auto r = static_cast<int64_t>(radius);
    const Extended top = static_cast<Extended>(y) - r;
    if (x >= 0 && x < kDrawingColumns && top >= 0 && top < kDrawingRows) {
        ExpectDrawn(static_cast<int64_t>(x), static_cast<int64_t>(top), colour);
    }
    // The points are sums formed in extended precision, which may round up to the
    // next whole column; rounding keeps their order, so the outermost sums bound them.
    const Extended cx = x, cy = y;
    const Box box = {static_cast<int64_t>(floorl(cx - r)), static_cast<int64_t>(floorl(cx + r)),
                     static_cast<int64_t>(floorl(cy - r)), static_cast<int64_t>(floorl(cy + r))};
    return {colour, box, false, 0, 0, {}, {}};
}

Footprint CircleCall(Reader& in, bool& longOutlineAllowed) {
    const uint8_t colour = Byte(in);
    const uint8_t filled = Flag(in);
    const double x = Real(in), y = Real(in), radius = Real(in);
    if (filled == 1) return Disc(colour, x, y, radius);
    if (OutlineIsLong(radius)) {
        if (!longOutlineAllowed || longOutlinesLeft <= 0) {
            return {colour, kNowhere, false, 0, 0, {}, {}};
        }
        longOutlineAllowed = false;
        --longOutlinesLeft;
    }
    return Outline(colour, filled, x, y, radius);
}

Footprint PolygonCall(Reader& in) {
    VertexList vertices;
    for (VertexPoint& corner : vertices.corners) {
        corner.x = Coordinate(in);
        corner.y = Coordinate(in);
    }
    const uint8_t countSelector = Byte(in);
    const int16_t count = countSelector < 240 ? countSelector % 6 : Int16(in);
    const uint16_t colour = static_cast<uint16_t>(Int16(in));
    const uint8_t filledSelector = Byte(in);
    const int16_t filled = filledSelector < 128 ? filledSelector & 1 : Int16(in);
    DrawPolygon(vertices, count, colour, filled);
    plain::DrawPolygon(shadow, vertices, count, colour, filled);

    const auto lineColour = static_cast<uint8_t>(colour & 0xFF);
    if (count < 1 || count > 4) return {lineColour, kNowhere, false, 0, 0, {}, {}};
    int64_t left = INT64_MAX, right = INT64_MIN, top = INT64_MAX, bottom = INT64_MIN;
    for (int i = 0; i < count; ++i) {
        left = Min(left, vertices.corners[i].x);
        right = Max(right, vertices.corners[i].x);
        top = Min(top, vertices.corners[i].y);
        bottom = Max(bottom, vertices.corners[i].y);
    }
    const bool columnsExact = right - left <= kExactWalk;
    if (filled != 1) {
        if (!columnsExact || bottom - top > kExactWalk) return Anywhere(lineColour);
        return {lineColour, {left, right, top, bottom}, false, 0, 0, {}, {}};
    }
    // Edge columns come from repeated real additions and may truncate one below
    // or above the corners; a row wider than an exact walk may wrap.
    const Box box = {columnsExact ? left - 1 : INT64_MIN, columnsExact ? right + 1 : INT64_MAX,
                     top + 1, bottom};
    return {lineColour, box, false, 0, 0, {}, {}};
}

Footprint RunCall(Reader& in, bool& longOutlineAllowed) {
    switch (Byte(in) % 5) {
        case 0:
            return SpanCall(in);
        case 1:
            return BandCall(in);
        case 2:
            return LineCall(in);
        case 3:
            return CircleCall(in, longOutlineAllowed);
        default:
            return PolygonCall(in);
    }
}

uint8_t before[kPageBytes];
const uint8_t kBlankPage[kPageBytes] = {};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* budget = std::getenv("ROTORFIRE_FUZZ_LONG_OUTLINES")) {
        longOutlinesLeft = std::strtol(budget, nullptr, 10);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in = {data, size, 0};
    headless::Reset();
    InitGraph(15, 30001, "");
    const int16_t page = Byte(in) & 3;
    bool longOutlineAllowed = Byte(in) == kLongOutlineKey;
    SetActivePage(page);

    for (int call = 0; call < kMaxCalls && in.at < in.size; ++call) {
        std::memcpy(before, ActiveBytes(), kPageBytes);
        std::memcpy(shadow.page, before, kPageBytes);
        shadow.colour = GetColor();
        const Footprint footprint = RunCall(in, longOutlineAllowed);
        CheckChanges(before, footprint);
        if (GetColor() != shadow.colour) Fail("the current colour differs from the plain form's");
        if (std::memcmp(ActiveBytes(), shadow.page, kPageBytes) != 0) {
            Fail("the page differs from the plain form's");
        }
    }

    if (headless::ActivePage() != page || headless::VisualPage() != 0) {
        Fail("the active or the visual page changed");
    }
    for (int other = 0; other < kPageCount; ++other) {
        if (other == page) continue;
        if (std::memcmp(headless::Page(other), kBlankPage, kPageBytes) != 0) {
            Fail("a page that was not drawn on changed");
        }
    }
    return 0;
}
