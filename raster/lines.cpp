// Vertical spans, boxes and the clipped line walk with its ground fill.
#include <cstdint>

#include "base/drawing_space.h"
#include "base/numbers.h"
#include "platform/platform.h"
#include "raster/raster.h"

namespace {

constexpr int16_t kGroundRow = kDrawingHeight;   // one below the drawing space: spans run to it
constexpr int16_t kSideFillEnd = kDrawingWidth;  // one past the last column

bool InDrawingSpace(int16_t x, int16_t y) {
    return x >= 0 && x <= kLastColumn && y >= 0 && y <= kLastRow;
}

// In 16 bits the magnitude of -32768 reads back as -32768.
int16_t Abs16(int16_t value) {
    return Low16(value < 0 ? -int32_t{value} : int32_t{value});
}

// Full-height ground columns beside the horizon, for where it leaves through the top edge.
void FillSideColumns(uint8_t colour, int32_t fromColumn, int32_t toColumn) {
    for (int32_t k = fromColumn; k <= toColumn; ++k) {
        DrawSpan(Low16(k), 0, kGroundRow, colour);
    }
}

}  // namespace

void DrawSpan(int16_t x, int16_t y1, int16_t y2, uint8_t colour) {
    SetColor(colour);
    Line(x, y2, x, y1);
}

void DrawBand(uint8_t colour, uint8_t mode, double x1, double y1, double x2, double y2) {
    const int16_t firstColumn = Trunc16(x1);
    const int16_t lastColumn = Trunc16(x2);
    const int16_t topRow = Trunc16(y1);
    const int16_t bottomRow = Trunc16(y2);
    for (int32_t i = firstColumn; i <= lastColumn; ++i) {
        const bool isEnd = i == firstColumn || i == lastColumn;
        if (i >= 0 && i <= kLastColumn && (mode == 1 || (mode == 0 && isEnd))) {
            DrawSpan(Low16(i), topRow, bottomRow, colour);
        }
        // The edge rows go out pixel by pixel even off screen; the platform drops those.
        PutPixel(i, topRow, colour);
        PutPixel(i, bottomRow, colour);
    }
}

void DrawLine(uint8_t colour, uint8_t fillBelow, double x1, double y1, double x2, double y2) {
    const int16_t startX = Trunc16(x1);
    const int16_t startY = Trunc16(y1);
    const int16_t dx = Low16(int32_t{Trunc16(x2)} - startX);
    const int16_t dy = Low16(int32_t{Trunc16(y2)} - startY);
    const int16_t sx = dx >= 0 ? 1 : -1;
    const int16_t sy = dy >= 0 ? 1 : -1;
    const int16_t ax = Abs16(dx);
    const int16_t ay = Abs16(dy);
    const int16_t steps = ax >= ay ? ax : ay;

    int16_t x = startX;
    int16_t y = startY;
    int16_t ex = 0;
    int16_t ey = 0;
    int16_t firstPlotted = -1;
    int16_t lastPlotted = -1;
    // Both accumulators step only once past the count, so the first point is
    // plotted twice and the walk ends exactly on the far end after steps + 2 passes.
    for (int32_t pass = 0; pass <= int32_t{steps} + 1; ++pass) {
        if (InDrawingSpace(x, y)) {
            lastPlotted = x;
            if (firstPlotted == -1) firstPlotted = x;
            PutPixel(x, y, colour);
            if (fillBelow == 1) DrawSpan(x, y, kGroundRow, colour);
        }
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
    if (fillBelow != 1) return;

    // The side fill is decided on the ends as passed, not the truncated ones.
    const bool fallsRight = (x1 < x2 && y1 < y2) || (x2 < x1 && y2 < y1);
    const bool risesRight = (x1 < x2 && y2 < y1) || (x2 < x1 && y1 < y2);
    if (fallsRight) FillSideColumns(colour, 0, firstPlotted);
    // With nothing plotted this starts at -1 and paints the whole drawing space.
    if (risesRight) FillSideColumns(colour, lastPlotted, kSideFillEnd);
}
