// The raster routines in their plain form: every pixel one PutPixel, every span
// one SetColor and one Line, exactly as the routines are defined, drawing into a
// screen of their own. The game's routines draw runs of bytes instead where that
// gives the same pixels; the equivalence test and the raster fuzzer compare the two
// page for page and colour for colour.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/numbers.h"
#include "platform/platform.h"
#include "raster/vertex_list.h"

namespace plain {

// Bounds of the drawing space, used by the band, line, circle and edge-table code; PutPixel clips
// separately against the page size kScreenWidth by kScreenHeight.
constexpr int kColumns = 320;  // the drawing space
constexpr int kRows = 240;

// One page of the platform and its current colour.
struct Screen {
    // Row-major: pixel (x, y) is byte y * kScreenWidth + x.
    uint8_t page[kScreenWidth * kScreenHeight];
    // The current colour Line plots in, changed only by SetColor, so a span leaves its colour
    // behind as a side effect.
    uint8_t colour;
};

// Coordinates are 64-bit so sums from the callers cannot overflow, and pixels off the page are
// dropped without a trace.
inline void PutPixel(Screen& screen, int64_t x, int64_t y, uint8_t colour) {
    if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight) {
        screen.page[y * kScreenWidth + x] = colour;
    }
}

inline void SetColor(Screen& screen, uint8_t colour) {
    screen.colour = colour;
}

// The platform's line: Bresenham from end to end, both included, clipped per pixel.
inline void Line(Screen& screen, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    int64_t x = x1, y = y1;
    const int64_t dx = x2 > x1 ? int64_t{x2} - x1 : int64_t{x1} - x2;
    // dx is the absolute width and dy the negated absolute height, so error starts at their
    // difference; both use 64 bits because 32-bit ends can differ by more than int32 holds.
    const int64_t dy = y2 > y1 ? int64_t{y1} - y2 : int64_t{y2} - y1;
    const int64_t stepX = x1 < x2 ? 1 : -1, stepY = y1 < y2 ? 1 : -1;
    int64_t error = dx + dy;
    for (;;) {
        PutPixel(screen, x, y, screen.colour);
        // The test follows the plot, so both ends are drawn; a vertical line keeps doubled = 2 *
        // dy below dy and only steps y, one pixel per row.
        if (x == x2 && y == y2) break;
        const int64_t doubled = 2 * error;
        if (doubled >= dy) error += dy, x += stepX;
        if (doubled <= dx) error += dx, y += stepY;
    }
}

inline void DrawSpan(Screen& screen, int16_t x, int16_t y1, int16_t y2, uint8_t colour) {
    SetColor(screen, colour);
    // Drawn from y2 up or down to y1; the order of the ends does not change which pixels are lit.
    Line(screen, x, y2, x, y1);
}

inline void DrawBand(Screen& screen, uint8_t colour, uint8_t mode, double x1, double y1, double x2,
                     double y2) {
    const int16_t firstColumn = Trunc16(static_cast<Extended>(x1));
    const int16_t lastColumn = Trunc16(static_cast<Extended>(x2));
    const int16_t topRow = Trunc16(static_cast<Extended>(y1));
    const int16_t bottomRow = Trunc16(static_cast<Extended>(y2));
    // An int32 counter so a last column of 32767 still ends the loop; when x2 truncates below x1
    // nothing is drawn.
    for (int32_t i = firstColumn; i <= lastColumn; ++i) {
        const bool isEnd = i == firstColumn || i == lastColumn;
        // Mode 1 fills every column, mode 0 only the two end columns, any other mode neither; the
        // column test guards the spans only, while the two edge rows below are plotted for every
        // column and clipped by PutPixel.
        if (i >= 0 && i < kColumns && (mode == 1 || (mode == 0 && isEnd))) {
            DrawSpan(screen, Low16(i), topRow, bottomRow, colour);
        }
        PutPixel(screen, i, topRow, colour);
        PutPixel(screen, i, bottomRow, colour);
    }
}

inline void DrawLine(Screen& screen, uint8_t colour, uint8_t fillBelow, double x1, double y1,
                     double x2, double y2) {
    const int16_t startX = Trunc16(static_cast<Extended>(x1));
    const int16_t startY = Trunc16(static_cast<Extended>(y1));
    const int16_t dx = Low16(int32_t{Trunc16(static_cast<Extended>(x2))} - startX);
    const int16_t dy = Low16(int32_t{Trunc16(static_cast<Extended>(y2))} - startY);
    const int16_t sx = dx >= 0 ? 1 : -1;
    const int16_t sy = dy >= 0 ? 1 : -1;
    const int16_t ax = Low16(dx < 0 ? -int32_t{dx} : int32_t{dx});
    const int16_t ay = Low16(dy < 0 ? -int32_t{dy} : int32_t{dy});
    const int16_t steps = ax >= ay ? ax : ay;
    int16_t x = startX, y = startY, ex = 0, ey = 0;
    // -1 means no point fell inside the drawing space; the side fills below then run from or to
    // column -1.
    int16_t firstPlotted = -1, lastPlotted = -1;
    // steps + 2 passes because the strict > delays the first move: for (0,0) to (4,2), steps = 4,
    // pass 1 plots (0,0) again, then passes 2 to 5 give (1,0), (2,1), (3,1), (4,2).
    for (int32_t pass = 0; pass <= int32_t{steps} + 1; ++pass) {
        if (x >= 0 && x < kColumns && y >= 0 && y < kRows) {
            lastPlotted = x;
            if (firstPlotted == -1) firstPlotted = x;
            PutPixel(screen, x, y, colour);
            // Each plotted point also fills its column from its row down to row kRows.
            if (fillBelow == 1) DrawSpan(screen, x, y, kRows, colour);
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
    // The direction is decided on the unrounded ends, so a line whose truncated ends coincide can
    // still count as slanted.
    const bool fallsRight = (x1 < x2 && y1 < y2) || (x2 < x1 && y2 < y1);
    const bool risesRight = (x1 < x2 && y2 < y1) || (x2 < x1 && y1 < y2);
    if (fallsRight) {
        for (int32_t k = 0; k <= firstPlotted; ++k)
            DrawSpan(screen, Low16(k), 0, kRows, colour);
    }
    if (risesRight) {
        for (int32_t k = lastPlotted; k <= kColumns; ++k)
            DrawSpan(screen, Low16(k), 0, kRows, colour);
    }
}

inline void PlotOutlinePoint(Screen& screen, Extended column, Extended row, uint8_t colour) {
    // Tested before truncation, so a point at -0.5 is rejected rather than truncated onto column
    // 0.
    if (column >= 0 && column < kColumns && row >= 0 && row < kRows) {
        PutPixel(screen, Trunc32(column), Trunc32(row), colour);
    }
}

inline void DrawCircle(Screen& screen, uint8_t colour, uint8_t filled, double x, double y,
                       double radius) {
    const Extended cx = x;
    const Extended cy = y;
    if (filled == 1) {
        const int16_t centreColumn = Trunc16(cx);
        const int16_t centreRow = Trunc16(cy);
        const int16_t r = Trunc16(static_cast<Extended>(radius));
        // Half-heights are 0.8 of the radius: for r = 10 and column offset 6, across = 0.36,
        // sqrt(0.64) * 8 = 6.4, so h = 6 and the span covers centre row -6 to +6; r <= 0 leaves
        // the column range empty.
        const Extended height = r * 0.8L;
        for (int32_t i = int32_t{centreColumn} - r + 1; i <= int32_t{centreColumn} + r - 1; ++i) {
            if (i < 0 || i >= kColumns) continue;
            const int32_t offset = i - centreColumn;
            const Extended across = static_cast<Extended>(offset * offset) / (int32_t{r} * r);
            const int32_t h = Trunc16(sqrtl(1.0L - across) * height);
            DrawSpan(screen, Low16(i), Low16(centreRow - h), Low16(centreRow + h), colour);
        }
        return;
    }
    const int16_t r = Trunc16(static_cast<Extended>(radius));
    const int32_t a = Trunc16(static_cast<Extended>(radius) * radius);
    const int32_t t = 2 * a;
    int16_t u = 0;
    int16_t v = r;
    // a is the truncated square of the radius; p, px and py are the decision terms, kept wrapped
    // to 32 bits.
    int32_t p = Low32(int64_t{a} - int64_t{a} * r + a / 4);
    int32_t px = 0;
    int32_t py = Low32(int64_t{t} * r);
    auto plotOctants = [&] {
        PlotOutlinePoint(screen, cx + u, cy + v, colour);
        PlotOutlinePoint(screen, cx - u, cy + v, colour);
        PlotOutlinePoint(screen, cx + u, cy - v, colour);
        PlotOutlinePoint(screen, cx - u, cy - v, colour);
    };
    // The top and bottom points use the truncated radius, the left and right points the unrounded
    // one.
    PlotOutlinePoint(screen, cx, cy - r, colour);
    PlotOutlinePoint(screen, cx, cy + r, colour);
    PlotOutlinePoint(screen, cx - radius, cy, colour);
    PlotOutlinePoint(screen, cx + radius, cy, colour);
    // First region: u steps every pass and v steps down only when p > 0, until px reaches py.
    while (px < py) {
        if (p > 0) {
            v = Low16(int32_t{v} - 1);
            py = Low32(int64_t{py} - t);
            p = Low32(int64_t{p} - py);
        }
        u = Low16(int32_t{u} + 1);
        px = Low32(int64_t{px} + t);
        p = Low32(int64_t{p} + px + a);
        plotOctants();
    }
    // The decision term is adjusted once before the second region, where v steps every pass and u
    // only when p < 0, until v reaches 0.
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
        plotOctants();
    }
}

// Whether an outline's first region would take more than `limit` steps: a radius
// whose 16-bit square and truncation send the step terms the long way round (such
// as +inf) runs up to about 2^31 steps. The same integer steps as the outline,
// without the plotting.
inline bool OutlineIsLong(double radius, int32_t limit) {
    const int16_t r = Trunc16(static_cast<Extended>(radius));
    const int32_t a = Trunc16(static_cast<Extended>(radius) * radius);
    const int32_t t = 2 * a;
    int32_t p = Low32(int64_t{a} - int64_t{a} * r + a / 4);
    int32_t px = 0;
    int32_t py = Low32(int64_t{t} * r);
    // The counter is tested before each step, so exactly limit steps are allowed before reporting
    // a long outline.
    for (int32_t step = 0; px < py; ++step) {
        if (step == limit) return true;
        if (p > 0) {
            py = Low32(int64_t{py} - t);
            p = Low32(int64_t{p} - py);
        }
        px = Low32(int64_t{px} + t);
        p = Low32(int64_t{p} + px + a);
    }
    return false;
}

// Marks a row with no recorded edge crossing yet.
constexpr int16_t kEmpty = -1000;

struct EdgeTables {
    // first holds a row's first crossing; second is overwritten by every later one, so it keeps
    // the last.
    int16_t first[kRows];
    int16_t second[kRows];
};

inline void TraceEdge(EdgeTables& tables, double xA, double yA, double xB, double yB) {
    // Edges whose ends truncate to one row record nothing, which drops level edges.
    if (Trunc16(static_cast<Extended>(yA)) == Trunc16(static_cast<Extended>(yB))) return;
    if (yB < yA) {
        const double swapX = xA, swapY = yA;
        xA = xB, yA = yB;
        xB = swapX, yB = swapY;
    }
    const double slope =
        StoreReal((static_cast<Extended>(xB) - xA) / (static_cast<Extended>(yB) - yA));
    double x = StoreReal(static_cast<Extended>(xA) + slope);
    // Rows start one below the upper end, so each edge skips its top row; the column comes from
    // repeated addition of slope, not slope times rows.
    for (int32_t row = Trunc32(static_cast<Extended>(yA) + 1);
         row <= Trunc32(static_cast<Extended>(yB)); ++row) {
        if (row >= 0 && row < kRows) {
            if (tables.first[row] == kEmpty) {
                tables.first[row] = Trunc16(static_cast<Extended>(x));
            } else {
                tables.second[row] = Trunc16(static_cast<Extended>(x));
            }
        }
        x = StoreReal(static_cast<Extended>(x) + slope);
    }
}

inline void DrawPolygon(Screen& screen, VertexList vertices, int16_t count, uint16_t colour,
                        int16_t filled) {
    // Counts outside 1 to 4 draw nothing; the list is taken by value.
    if (count < 1 || count > 4) return;
    const VertexPoint* corner = vertices.corners;
    const auto lineColour = static_cast<uint8_t>(colour & 0xFF);
    if (filled != 1) {
        for (int i = 0; i + 1 < count; ++i) {
            DrawLine(screen, lineColour, 0, corner[i].x, corner[i].y, corner[i + 1].x,
                     corner[i + 1].y);
        }
        // The closing edge runs from corner 0 to the last corner; with one corner it is that
        // corner's single pixel.
        DrawLine(screen, lineColour, 0, corner[0].x, corner[0].y, corner[count - 1].x,
                 corner[count - 1].y);
        return;
    }
    EdgeTables tables;
    for (int row = 0; row < kRows; ++row) {
        tables.first[row] = kEmpty;
        tables.second[row] = kEmpty;
    }
    for (int i = 0; i + 1 < count; ++i) {
        TraceEdge(tables, corner[i].x, corner[i].y, corner[i + 1].x, corner[i + 1].y);
    }
    TraceEdge(tables, corner[0].x, corner[0].y, corner[count - 1].x, corner[count - 1].y);
    for (int row = 0; row < kRows; ++row) {
        // Rows crossed only once stay unfilled; each filled row is a horizontal DrawLine between
        // the two recorded columns.
        if (tables.first[row] != kEmpty && tables.second[row] != kEmpty) {
            DrawLine(screen, lineColour, 0, tables.first[row], row, tables.second[row], row);
        }
    }
}

}  // namespace plain
