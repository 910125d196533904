// The cockpit frame: the dashboard's edge and the window posts, in magenta.
#include "cockpit/cockpit.h"
#include "platform/platform.h"
#include "raster/raster.h"

namespace {

struct FrameLine {
    double x1, y1, x2, y2;  // drawing-space pixels
};

// Dashboard edges (outer, then inner) and the four window posts leaning out to the top.
constexpr FrameLine kFrameLines[] = {
    {20, 240, 100, 140},  {100, 140, 220, 140}, {220, 140, 300, 240}, {30, 240, 105, 145},
    {105, 145, 215, 145}, {215, 145, 290, 240}, {100, 140, 40, 0},    {105, 140, 50, 0},
    {215, 140, 270, 0},   {220, 140, 280, 0},
};

}  // namespace

void DrawCockpitFrame(const GameState& /*game*/) {
    for (const FrameLine& line : kFrameLines) {
        DrawLine(Magenta, kNoFill, line.x1, line.y1, line.x2, line.y2);
    }
}
