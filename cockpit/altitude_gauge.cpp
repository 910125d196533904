// The altitude gauge at the left edge of the view.
#include "cockpit/cockpit.h"
#include "platform/platform.h"
#include "raster/raster.h"

namespace {

constexpr Extended kBarZeroRow = 185.0L;       // pixels: the bar's foot, height 0
constexpr Extended kHeightPerBarRow = 200.0L;  // height units per pixel row

}  // namespace

void DrawAltitudeGauge(const GameState& game) {
    DrawBand(White, kOutlined, 5, 59, 15, 186);
    // DrawBand truncates the top, so a bar part-way into a row fills that row.
    const double top = StoreReal(kBarZeroRow - game.altitude / kHeightPerBarRow);
    DrawBand(Yellow, kFilled, 6, top, 14, 185);
}
