// Squashed filled discs, drawn as runs of rows, and midpoint circle outlines.
#include <cmath>
#include <cstdint>

#include "base/drawing_space.h"
#include "base/numbers.h"
#include "platform/platform.h"
#include "raster/raster.h"

namespace {

constexpr Extended kDiscSquash = 0.8L;  // discs are 0.8 of their radius high

// One outline point: clipped on the real position, so a centre at -0.5 stays undrawn.
void PlotOutlinePoint(Extended column, Extended row, uint8_t colour) {
    if (column >= 0 && column < kDrawingWidth && row >= 0 && row < kDrawingHeight) {
        PutPixel(Trunc32(column), Trunc32(row), colour);
    }
}

// The two points of one axis at an offset from the centre, centre + offset and
// centre - offset: whether each lies in 0 to size - 1, and its truncation.
struct AxisPair {
    bool plusInside, minusInside;
    int32_t plus, minus;
};

// The real sums, formed in extended precision as every outline point is.
AxisPair AxisPairAt(Extended centre, int16_t offset, int16_t size) {
    const Extended plus = centre + offset;
    const Extended minus = centre - offset;
    AxisPair pair = {plus >= 0 && plus < size, minus >= 0 && minus < size, 0, 0};
    if (pair.plusInside) pair.plus = Trunc32(plus);
    if (pair.minusInside) pair.minus = Trunc32(minus);
    return pair;
}

// A whole centre of moderate size: the extended sums are exact whole numbers, so
// integer sums give the same tests and truncations.
AxisPair AxisPairAt(int32_t centre, int16_t offset, int16_t size) {
    const int32_t plus = centre + offset;
    const int32_t minus = centre - offset;
    return {plus >= 0 && plus < size, minus >= 0 && minus < size, plus, minus};
}

// (x + u, y + v), (x - u, y + v), (x + u, y - v), (x - u, y - v), in this order.
template <typename Centre>
void PlotOctants(Centre x, Centre y, int16_t u, int16_t v, uint8_t colour) {
    const AxisPair columns = AxisPairAt(x, u, kDrawingWidth);
    const AxisPair rows = AxisPairAt(y, v, kDrawingHeight);
    if (rows.plusInside) {
        if (columns.plusInside) PutPixel(columns.plus, rows.plus, colour);
        if (columns.minusInside) PutPixel(columns.minus, rows.plus, colour);
    }
    if (rows.minusInside) {
        if (columns.plusInside) PutPixel(columns.plus, rows.minus, colour);
        if (columns.minusInside) PutPixel(columns.minus, rows.minus, colour);
    }
}

// The centre as a whole number when it is one and small enough that adding any
// 16-bit offset in extended precision is exact.
bool WholeCentre(double value, int32_t& whole) {
    constexpr double kExactSumLimit = 1 << 20;
    if (!(value >= -kExactSumLimit && value <= kExactSumLimit)) return false;
    whole = static_cast<int32_t>(value);
    return static_cast<double>(whole) == value;
}

// Half the height of the disc's column at `offset` columns from the centre: the
// squared offset and r * r as integers, the rest in extended precision.
int32_t HalfHeight(int32_t offset, int32_t rr, Extended height) {
    const Extended across = static_cast<Extended>(offset * offset) / rr;
    return Trunc16(sqrtl(1.0L - across) * height);
}

// The columns of a disc, one span each. Kept for discs whose rows wrap around the
// 16-bit range, where a span may run the other way.
void DrawDiscColumns(uint8_t colour, int16_t cx, int16_t cy, int16_t r, int32_t first,
                     int32_t last) {
    for (int32_t i = first; i <= last; ++i) {
        const int32_t h = HalfHeight(i - cx, int32_t{r} * r, r * kDiscSquash);
        DrawSpan(Low16(i), Low16(cy - h), Low16(cy + h), colour);
    }
}

// Each column i spans rows cy - h to cy + h, where h depends only on |i - cx| and
// never grows with it (every step of its formula is a correctly rounded, monotonic
// operation). So each row's part of the disc is one run of columns around cx, as
// wide as the farthest column whose half height reaches the row: the same pixels,
// drawn row by row, with one square root per distance instead of per column.
void DrawDisc(uint8_t colour, double x, double y, double radius) {
    const int16_t cx = Trunc16(x);
    const int16_t cy = Trunc16(y);
    const int16_t r = Trunc16(radius);
    if (r <= 0) return;
    // Columns off the drawing space are skipped, so only the visible ones are walked.
    int32_t first = int32_t{cx} - r + 1;
    int32_t last = int32_t{cx} + r - 1;
    if (first < 0) first = 0;
    if (last > kLastColumn) last = kLastColumn;
    if (first > last) return;

    // The distances from cx of the visible columns: nearest to farthest, at most 320.
    const int32_t nearest = first > cx ? first - cx : (last < cx ? cx - last : 0);
    const int32_t farthest = cx - first > last - cx ? cx - first : last - cx;
    const int32_t rr = int32_t{r} * r;
    const Extended height = r * kDiscSquash;
    int32_t halfHeights[kDrawingWidth];
    for (int32_t offset = nearest; offset <= farthest; ++offset) {
        halfHeights[offset - nearest] = HalfHeight(offset, rr, height);
    }
    const int32_t tallest = halfHeights[0];
    if (int32_t{cy} - tallest < INT16_MIN || int32_t{cy} + tallest > INT16_MAX) {
        DrawDiscColumns(colour, cx, cy, r, first, last);
        return;
    }
    SetColor(colour);  // as every span does
    const int32_t topRow = int32_t{cy} - tallest < 0 ? 0 : int32_t{cy} - tallest;
    const int32_t bottomRow = int32_t{cy} + tallest > kLastRow ? kLastRow : int32_t{cy} + tallest;
    const int32_t count = farthest - nearest + 1;
    // The last distance whose half height still reaches the row; the first one
    // always does. Down to the centre row the rise shrinks and the reach grows,
    // below it the other way round, so one index follows it both ways.
    int32_t reached = 0;
    for (int32_t row = topRow; row <= bottomRow; ++row) {
        const int32_t rise = row < cy ? cy - row : row - cy;
        while (reached + 1 < count && halfHeights[reached + 1] >= rise)
            ++reached;
        while (reached > 0 && halfHeights[reached] < rise)
            --reached;
        const int32_t reach = nearest + reached;
        const int32_t left = int32_t{cx} - reach < first ? first : int32_t{cx} - reach;
        const int32_t right = int32_t{cx} + reach > last ? last : int32_t{cx} + reach;
        PutRun(left, right, row, colour);
    }
}

// Midpoint ellipse in its two regions with both semi-axes equal. The squared
// radius is kept in 16 bits, so radii of 182 and more no longer give a circle.
template <typename Centre>
void WalkOutline(uint8_t colour, Centre x, Centre y, int16_t r, int32_t a) {
    const int32_t t = 2 * a;
    int16_t u = 0;
    int16_t v = r;
    int32_t p = Low32(int64_t{a} - int64_t{a} * r + a / 4);
    int32_t px = 0;
    int32_t py = Low32(int64_t{t} * r);
    while (px < py) {
        if (p > 0) {
            v = Low16(int32_t{v} - 1);
            py = Low32(int64_t{py} - t);
            p = Low32(int64_t{p} - py);
        }
        u = Low16(int32_t{u} + 1);
        px = Low32(int64_t{px} + t);
        p = Low32(int64_t{p} + px + a);
        PlotOctants(x, y, u, v, colour);
    }
    p = Low32(int64_t{p} - (int64_t{px} + py) / 2);
    while (v > 0) {
        if (p < 0) {
            u = Low16(int32_t{u} + 1);
            px = Low32(int64_t{px} + t);
            p = Low32(int64_t{p} + px + a);
        }
        v = Low16(int32_t{v} - 1);
        py = Low32(int64_t{py} - t);
        p = Low32(int64_t{p} + a - py);
        PlotOctants(x, y, u, v, colour);
    }
}

void DrawOutline(uint8_t colour, double x, double y, double radius) {
    const int16_t r = Trunc16(radius);
    const int32_t a = Trunc16(static_cast<Extended>(radius) * radius);
    const Extended cx = x;
    const Extended cy = y;
    PlotOutlinePoint(cx, cy - r, colour);
    PlotOutlinePoint(cx, cy + r, colour);
    PlotOutlinePoint(cx - radius, cy, colour);
    PlotOutlinePoint(cx + radius, cy, colour);
    int32_t wholeX = 0, wholeY = 0;
    if (WholeCentre(x, wholeX) && WholeCentre(y, wholeY)) {
        WalkOutline(colour, wholeX, wholeY, r, a);
    } else {
        WalkOutline(colour, cx, cy, r, a);
    }
}

}  // namespace

void DrawCircle(uint8_t colour, uint8_t filled, double x, double y, double radius) {
    if (filled == 1) {
        DrawDisc(colour, x, y, radius);
    } else {
        DrawOutline(colour, x, y, radius);
    }
}
