// The altitude gauge and the cockpit frame, fixed overlays over the outside view.
#include "cockpit/cockpit.h"

namespace {

constexpr uint8_t kWhite = 15;
constexpr uint8_t kYellow = 14;
constexpr uint8_t kMagenta = 5;

struct FrameLine {
    double x1, y1, x2, y2;
};

// Dashboard edges (outer, then inner) and the four window posts leaning out to the top.
constexpr FrameLine kFrameLines[] = {
    {20, 240, 100, 140},  {100, 140, 220, 140}, {220, 140, 300, 240}, {30, 240, 105, 145},
    {105, 145, 215, 145}, {215, 145, 290, 240}, {100, 140, 40, 0},    {105, 140, 50, 0},
    {215, 140, 270, 0},   {220, 140, 280, 0},
};

}  // namespace

void DrawAltitudeGauge(GameState& game) {
    DrawBand(kWhite, 0, 5, 59, 15, 186);
    // One row per 200 height units, zero at row 185; DrawBand truncates the top.
    double top = StoreReal(185.0L - game.altitude / 200.0L);
    DrawBand(kYellow, 1, 6, top, 14, 185);
}

void DrawCockpitFrame(GameState& /*game*/) {
    for (const FrameLine& line : kFrameLines) {
        DrawLine(kMagenta, 0, line.x1, line.y1, line.x2, line.y2);
    }
}
