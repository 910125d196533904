// Polygons of up to four corners: an outline of lines, or a scanline fill
// through two per-row tables of edge crossings.
#include <cstdint>

#include "base/drawing_space.h"
#include "base/numbers.h"
#include "raster/raster.h"

namespace {

constexpr int kRows = kDrawingHeight;
constexpr int16_t kEmpty = -1000;
constexpr int kMaxCorners = 4;

struct EdgeTables {
    int16_t first[kRows];   // first crossing written to each row
    int16_t second[kRows];  // every later crossing; with more than two the last one
};

}  // namespace

// Writes one edge into the tables: the rows below its upper end down to its lower
// end, its column formed by adding the slope once per row.
static void TraceEdge(EdgeTables& tables, double xA, double yA, double xB, double yB) {
    if (Trunc16(yA) == Trunc16(yB)) return;
    if (yB < yA) {
        const double swapX = xA, swapY = yA;
        xA = xB, yA = yB;
        xB = swapX, yB = swapY;
    }
    const double slope =
        StoreReal((static_cast<Extended>(xB) - xA) / (static_cast<Extended>(yB) - yA));
    double x = StoreReal(static_cast<Extended>(xA) + slope);
    // Rows past the last table row write nothing and the column is not needed after,
    // so the walk stops there; rows above row 0 still add their slope one by one.
    int32_t lastRow = Trunc32(yB);
    if (lastRow > kRows - 1) lastRow = kRows - 1;
    for (int32_t row = Trunc32(static_cast<Extended>(yA) + 1); row <= lastRow; ++row) {
        if (row >= 0) {
            if (tables.first[row] == kEmpty) {
                tables.first[row] = Trunc16(x);
            } else {
                tables.second[row] = Trunc16(x);
            }
        }
        x = StoreReal(static_cast<Extended>(x) + slope);
    }
}

void DrawPolygon(VertexList vertices, int16_t count, uint16_t colour, int16_t filled) {
    // Only corners 1 to 4 exist; any other count would read outside the buffer
    // (docs/BEHAVIOUR.md).
    if (count < 1 || count > kMaxCorners) return;
    const VertexPoint* corner = vertices.corners;
    const auto lineColour = static_cast<uint8_t>(colour & 0xFF);
    if (filled != 1) {
        for (int i = 0; i + 1 < count; ++i) {
            DrawLine(lineColour, 0, corner[i].x, corner[i].y, corner[i + 1].x, corner[i + 1].y);
        }
        DrawLine(lineColour, 0, corner[0].x, corner[0].y, corner[count - 1].x, corner[count - 1].y);
        return;
    }

    // Every edge writes only rows below its upper corner down to its lower one, so
    // the rows outside the corners' range stay empty and need neither reset nor scan.
    int32_t topCorner = corner[0].y, bottomCorner = corner[0].y;
    for (int i = 1; i < count; ++i) {
        if (corner[i].y < topCorner) topCorner = corner[i].y;
        if (corner[i].y > bottomCorner) bottomCorner = corner[i].y;
    }
    const int32_t firstRow = topCorner + 1 < 0 ? 0 : topCorner + 1;
    const int32_t lastRow = bottomCorner > kRows - 1 ? kRows - 1 : bottomCorner;
    EdgeTables tables;
    for (int32_t row = firstRow; row <= lastRow; ++row) {
        tables.first[row] = kEmpty;
        tables.second[row] = kEmpty;
    }
    for (int i = 0; i + 1 < count; ++i) {
        TraceEdge(tables, corner[i].x, corner[i].y, corner[i + 1].x, corner[i + 1].y);
    }
    TraceEdge(tables, corner[0].x, corner[0].y, corner[count - 1].x, corner[count - 1].y);
    for (int32_t row = firstRow; row <= lastRow; ++row) {
        if (tables.first[row] != kEmpty && tables.second[row] != kEmpty) {
            DrawLine(lineColour, 0, tables.first[row], row, tables.second[row], row);
        }
    }
}
