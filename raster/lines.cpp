// Vertical spans, boxes and the clipped line walk with its ground fill.
//
// Each routine's pixels all have its one colour, so the order in which they are
// written does not show: the fills below write the same set of pixels as the span
// and pixel calls they stand for, row by row, and set the current colour whenever
// one of those spans would have been drawn.
#include <cstdint>

#include "base/drawing_space.h"
#include "base/numbers.h"
#include "platform/platform.h"
#include "raster/raster.h"

namespace {

constexpr int16_t kGroundRow = kDrawingHeight;   // one below the drawing space: spans run to it
constexpr int16_t kSideFillEnd = kDrawingWidth;  // one past the last column
// Beyond this step count the walk's accumulators wrap and no longer step every pass.
constexpr int16_t kExactSteps = 16383;

bool InDrawingSpace(int32_t x, int32_t y) {
    return x >= 0 && x <= kLastColumn && y >= 0 && y <= kLastRow;
}

// In 16 bits the magnitude of -32768 reads back as -32768.
int16_t Abs16(int16_t value) {
    return Low16(value < 0 ? -int32_t{value} : int32_t{value});
}

int32_t Min32(int32_t a, int32_t b) {
    return a < b ? a : b;
}
int32_t Max32(int32_t a, int32_t b) {
    return a < b ? b : a;
}

// The line's ends, truncated to 16 bits, and its walk: step directions and counts.
struct LineWalk {
    int16_t startX, startY, endX, endY;
    int16_t dx, dy, sx, sy, ax, ay, steps;
};

LineWalk MakeWalk(double x1, double y1, double x2, double y2) {
    LineWalk walk = {};
    walk.startX = Trunc16(x1);
    walk.startY = Trunc16(y1);
    walk.endX = Trunc16(x2);
    walk.endY = Trunc16(y2);
    walk.dx = Low16(int32_t{walk.endX} - walk.startX);
    walk.dy = Low16(int32_t{walk.endY} - walk.startY);
    walk.sx = walk.dx >= 0 ? 1 : -1;
    walk.sy = walk.dy >= 0 ? 1 : -1;
    walk.ax = Abs16(walk.dx);
    walk.ay = Abs16(walk.dy);
    walk.steps = walk.ax >= walk.ay ? walk.ax : walk.ay;
    return walk;
}

// A walk that neither wraps in 16 bits nor outgrows its accumulators: both
// coordinates move steadily from one end to the other.
bool IsPlainWalk(const LineWalk& walk) {
    return walk.ax >= 0 && walk.ay >= 0 && walk.steps <= kExactSteps &&
           int32_t{walk.startX} + walk.dx == walk.endX &&
           int32_t{walk.startY} + walk.dy == walk.endY;
}

// The plain walk: the first point comes twice, then the coordinate of the longer
// axis, the major one, steps on every pass and the other whenever its accumulator
// passes the count. As neither coordinate ever turns back, the points in the
// drawing space come in one stretch: the walk looks for its start, follows it
// while the major coordinate stays in range, a span of passes known in advance,
// and ends early once the other coordinate leaves its range.
template <bool kAlongX, typename Plot>
void WalkPlain(const LineWalk& walk, Plot plot) {
    // Copies, so that the pixel writes, which may alias anything, do not reload them.
    const int32_t steps = walk.steps;
    const int32_t majorStep = kAlongX ? walk.sx : walk.sy;
    const int32_t minorDirection = kAlongX ? walk.sy : walk.sx;
    const int32_t minorStep = kAlongX ? walk.ay : walk.ax;
    const int32_t majorLast = kAlongX ? kLastColumn : kLastRow;
    const int32_t minorLast = kAlongX ? kLastRow : kLastColumn;
    int32_t major = kAlongX ? walk.startX : walk.startY;
    int32_t minor = kAlongX ? walk.startY : walk.startX;
    int32_t minorError = minorStep;  // the first pass's update, which never steps
    auto inRange = [](int32_t value, int32_t last) {
        return static_cast<uint32_t>(value) <= static_cast<uint32_t>(last);
    };
    auto plotHere = [&] {
        if constexpr (kAlongX) {
            plot(major, minor);
        } else {
            plot(minor, major);
        }
    };
    auto advance = [&] {
        major += majorStep;
        minorError += minorStep;
        if (minorError > steps) {
            minorError -= steps;
            minor += minorDirection;
        }
    };
    if (inRange(major, majorLast) && inRange(minor, minorLast)) plotHere();  // pass 0
    int32_t pass = 1;  // at the first point again
    while (!(inRange(major, majorLast) && inRange(minor, minorLast))) {
        if (++pass > steps + 1) return;
        advance();
    }
    const int32_t majorRoom = majorStep > 0 ? majorLast - major : major;
    const int32_t lastPass = steps + 1 < pass + majorRoom ? steps + 1 : pass + majorRoom;
    plotHere();
    while (pass < lastPass) {
        ++pass;
        advance();
        if (!inRange(minor, minorLast)) return;
        plotHere();
    }
}

// Calls plot(x, y) for every point of the walk that lies in the drawing space, in
// order. Both accumulators step only once past the count, so the first point is
// plotted twice and the walk ends exactly on the far end after steps + 2 passes.
template <typename Plot>
void Walk(const LineWalk& walk, Plot plot) {
    if (IsPlainWalk(walk)) {
        if (walk.ax == walk.steps) {
            WalkPlain<true>(walk, plot);
        } else {
            WalkPlain<false>(walk, plot);
        }
        return;
    }
    const int16_t steps = walk.steps;
    const int16_t ax = walk.ax, ay = walk.ay, sx = walk.sx, sy = walk.sy;
    int16_t x = walk.startX;
    int16_t y = walk.startY;
    int16_t ex = 0;
    int16_t ey = 0;
    for (int32_t pass = 0; pass <= int32_t{steps} + 1; ++pass) {
        if (InDrawingSpace(x, y)) plot(x, y);
        ex = Low16(int32_t{ex} + ax);
        ey = Low16(int32_t{ey} + ay);
        if (ex > steps) {
            ex = Low16(int32_t{ex} - steps);
            x = Low16(int32_t{x} + sx);
        }
        if (ey > steps) {
            ey = Low16(int32_t{ey} - steps);
            y = Low16(int32_t{y} + sy);
        }
    }
}

// A level plain walk plots every column from one end to the other on the start
// row, and nothing else.
bool IsPlainLevelWalk(const LineWalk& walk) {
    return walk.dy == 0 && IsPlainWalk(walk);
}

// The ground under the horizon: for each column, the top row of its fill, which
// then runs down to the ground row; kGroundRow where the column gets none.
struct GroundTops {
    int16_t row[kDrawingWidth];
};

// One span down from each top, drawn as row runs. Where the tops climb or fall
// steadily across one unbroken range of columns, as under any straight line, each
// row's ground is one run from that range's end; any other shape goes column by
// column.
void FillGround(const GroundTops& tops, uint8_t colour) {
    int32_t left = 0;
    while (left < kDrawingWidth && tops.row[left] == kGroundRow)
        ++left;
    if (left == kDrawingWidth) return;
    int32_t right = kLastColumn;
    while (tops.row[right] == kGroundRow)
        --right;
    bool unbroken = true, nonDecreasing = true, nonIncreasing = true;
    for (int32_t x = left; x < right; ++x) {
        const int16_t here = tops.row[x], next = tops.row[x + 1];
        if (next == kGroundRow) unbroken = false;
        if (next < here) nonDecreasing = false;
        if (next > here) nonIncreasing = false;
    }
    if (unbroken && nonDecreasing) {
        int32_t last = left;  // the run of each row ends at the last column whose top is above it
        for (int32_t row = tops.row[left]; row <= kLastRow; ++row) {
            while (last < right && tops.row[last + 1] <= row)
                ++last;
            PutRun(left, last, row, colour);
        }
    } else if (unbroken && nonIncreasing) {
        int32_t first = right;
        for (int32_t row = tops.row[right]; row <= kLastRow; ++row) {
            while (first > left && tops.row[first - 1] <= row)
                --first;
            PutRun(first, right, row, colour);
        }
    } else {
        for (int32_t x = left; x <= right; ++x) {
            if (tops.row[x] != kGroundRow) DrawSpan(Low16(x), tops.row[x], kGroundRow, colour);
        }
    }
}

// Full-height ground columns beside the horizon, for where it leaves through the
// top edge. Returns whether there was any column, on screen or off.
bool MarkSideColumns(GroundTops& tops, int32_t fromColumn, int32_t toColumn) {
    for (int32_t k = Max32(fromColumn, 0); k <= Min32(toColumn, kLastColumn); ++k) {
        tops.row[k] = 0;
    }
    return fromColumn <= toColumn;
}

// DrawLine with fillBelow 1: each plotted pixel and the span below it down to the
// ground row, then the side columns.
void DrawGroundLine(uint8_t colour, const LineWalk& walk, double x1, double y1, double x2,
                    double y2) {
    GroundTops tops;
    for (int16_t& top : tops.row)
        top = kGroundRow;
    int16_t firstPlotted = -1;
    int16_t lastPlotted = -1;
    Walk(walk, [&](int32_t x, int32_t y) {
        lastPlotted = Low16(x);
        if (firstPlotted == -1) firstPlotted = Low16(x);
        if (y < tops.row[x]) tops.row[x] = Low16(y);
    });
    bool spans = firstPlotted != -1;
    // The side fill is decided on the ends as passed, not the truncated ones.
    const bool fallsRight = (x1 < x2 && y1 < y2) || (x2 < x1 && y2 < y1);
    const bool risesRight = (x1 < x2 && y2 < y1) || (x2 < x1 && y1 < y2);
    if (fallsRight) spans = MarkSideColumns(tops, 0, firstPlotted) || spans;
    // With nothing plotted this starts at -1 and paints the whole drawing space.
    if (risesRight) spans = MarkSideColumns(tops, lastPlotted, kSideFillEnd) || spans;
    if (!spans) return;
    SetColor(colour);  // as every span does
    FillGround(tops, colour);
}

}  // namespace

void DrawSpan(int16_t x, int16_t y1, int16_t y2, uint8_t colour) {
    SetColor(colour);
    Line(x, y2, x, y1);
}

// The columns of the box within 0 to 319 get their spans, the edge rows their
// pixels from the first column to the last; the platform drops what is off screen.
void DrawBand(uint8_t colour, uint8_t mode, double x1, double y1, double x2, double y2) {
    const int16_t firstColumn = Trunc16(x1);
    const int16_t lastColumn = Trunc16(x2);
    const int16_t topRow = Trunc16(y1);
    const int16_t bottomRow = Trunc16(y2);
    if (lastColumn < firstColumn) return;
    const int32_t left = Max32(firstColumn, 0);
    const int32_t right = Min32(lastColumn, kLastColumn);
    if (mode == 1) {
        if (left > right) return;  // no span, and the edge pixels all lie off screen
        SetColor(colour);
        const int32_t upper = Max32(Min32(topRow, bottomRow), 0);
        const int32_t lower = Min32(Max32(topRow, bottomRow), kLastRow);
        for (int32_t row = upper; row <= lower; ++row) {
            PutRun(left, right, row, colour);
        }
        return;
    }
    if (mode == 0) {
        if (firstColumn >= 0 && firstColumn <= kLastColumn) {
            DrawSpan(firstColumn, topRow, bottomRow, colour);
        }
        if (lastColumn != firstColumn && lastColumn >= 0 && lastColumn <= kLastColumn) {
            DrawSpan(lastColumn, topRow, bottomRow, colour);
        }
    }
    PutRun(firstColumn, lastColumn, topRow, colour);
    PutRun(firstColumn, lastColumn, bottomRow, colour);
}

void DrawLine(uint8_t colour, uint8_t fillBelow, double x1, double y1, double x2, double y2) {
    const LineWalk walk = MakeWalk(x1, y1, x2, y2);
    if (fillBelow == 1) {
        DrawGroundLine(colour, walk, x1, y1, x2, y2);
        return;
    }
    if (IsPlainLevelWalk(walk)) {
        if (walk.startY < 0 || walk.startY > kLastRow) return;
        const int32_t left = Max32(Min32(walk.startX, walk.endX), 0);
        const int32_t right = Min32(Max32(walk.startX, walk.endX), kLastColumn);
        if (left <= right) PutRun(left, right, walk.startY, colour);
        return;
    }
    Walk(walk, [colour](int32_t x, int32_t y) { PutPixel(x, y, colour); });
}
