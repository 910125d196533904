// Squashed filled discs built from spans, and midpoint circle outlines.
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

void PlotOctants(double x, double y, int16_t u, int16_t v, uint8_t colour) {
    const Extended cx = x;
    const Extended cy = y;
    PlotOutlinePoint(cx + u, cy + v, colour);
    PlotOutlinePoint(cx - u, cy + v, colour);
    PlotOutlinePoint(cx + u, cy - v, colour);
    PlotOutlinePoint(cx - u, cy - v, colour);
}

void DrawDisc(uint8_t colour, double x, double y, double radius) {
    const int16_t cx = Trunc16(x);
    const int16_t cy = Trunc16(y);
    const int16_t r = Trunc16(radius);
    if (r <= 0) return;
    const int32_t rr = int32_t{r} * r;
    const Extended height = r * kDiscSquash;
    // Columns off the drawing space are skipped, so only the visible ones are walked.
    int32_t first = int32_t{cx} - r + 1;
    int32_t last = int32_t{cx} + r - 1;
    if (first < 0) first = 0;
    if (last > kLastColumn) last = kLastColumn;
    for (int32_t i = first; i <= last; ++i) {
        const int32_t offset = i - cx;
        const Extended across = static_cast<Extended>(offset * offset) / rr;
        const int32_t h = Trunc16(sqrtl(1.0L - across) * height);
        DrawSpan(Low16(i), Low16(cy - h), Low16(cy + h), colour);
    }
}

// Midpoint ellipse in its two regions with both semi-axes equal. The squared
// radius is kept in 16 bits, so radii of 182 and more no longer give a circle.
void DrawOutline(uint8_t colour, double x, double y, double radius) {
    const int16_t r = Trunc16(radius);
    const int32_t a = Trunc16(static_cast<Extended>(radius) * radius);
    const int32_t t = 2 * a;
    int16_t u = 0;
    int16_t v = r;
    int32_t p = Low32(int64_t{a} - int64_t{a} * r + a / 4);
    int32_t px = 0;
    int32_t py = Low32(int64_t{t} * r);

    const Extended cx = x;
    const Extended cy = y;
    PlotOutlinePoint(cx, cy - r, colour);
    PlotOutlinePoint(cx, cy + r, colour);
    PlotOutlinePoint(cx - radius, cy, colour);
    PlotOutlinePoint(cx + radius, cy, colour);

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

}  // namespace

void DrawCircle(uint8_t colour, uint8_t filled, double x, double y, double radius) {
    if (filled == 1) {
        DrawDisc(colour, x, y, radius);
    } else {
        DrawOutline(colour, x, y, radius);
    }
}
