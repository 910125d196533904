// The map screen: a chart of the whole world in place of the outside view.
#include <cstdint>
#include <string_view>

#include "cockpit/cockpit.h"
#include "platform/platform.h"
#include "raster/raster.h"

namespace {

// The chart's origin: world (10000, 10000) lands here, one pixel per 100 units.
constexpr Extended kOriginColumn = 110.0L;  // pixels
constexpr Extended kOriginRow = 50.0L;      // pixels
constexpr Extended kWorldUnitsPerPixel = 100.0L;

Extended ChartColumn(Extended wx) {
    return (100.0L - wx / kWorldUnitsPerPixel) + kOriginColumn;
}
Extended ChartRow(Extended wy) {
    return (100.0L - wy / kWorldUnitsPerPixel) + kOriginRow;
}

void DrawChart() {
    DrawBand(White, kOutlined, 105, 45, 215, 155);
    DrawBand(LightBlue, kFilled, 106, 46, 214, 154);
}

void DrawHouses(const GameState& game) {
    for (const SceneryObject& object : game.scenery) {
        if (object.state >= kDestroyed || object.kind != House) continue;
        MapCell cell = MapPoint(object.x, object.y);
        DrawCircle(Magenta, kFilled, cell.column, cell.row, 3);
    }
}

void DrawEnemies(const GameState& game) {
    for (const EnemyCraft& enemy : game.enemies) {
        if (enemy.state >= kDestroyed) continue;
        MapCell cell = MapPoint(enemy.x, enemy.y);
        int32_t c = cell.column, r = cell.row;
        PutPixel(c - 1, r, White);
        PutPixel(c + 1, r, White);
        PutPixel(c, r - 1, White);
        PutPixel(c, r + 1, White);
        PutPixel(c, r, White);
    }
}

// The line routine keeps only 16 bits of its ends; cutting them to whole numbers
// here first keeps a player far outside the world from wrapping round the chart.
double Whole(Extended value) {
    return static_cast<double>(TruncToInt64(value));
}

// A plus sign with arms of five pixels; it may leave the chart when the player
// flies outside the world.
void DrawPlayer(const GameState& game) {
    double p = StoreReal(ChartColumn(game.posX));
    double q = StoreReal(ChartRow(game.posY));
    DrawLine(Yellow, kNoFill, Whole(p - 5.0L), Whole(q), Whole(p + 5.0L), Whole(q));
    DrawLine(Yellow, kNoFill, Whole(p), Whole(q - 5.0L), Whole(p), Whole(q + 5.0L));
}

void DrawLegendSwatches() {
    DrawBand(Magenta, kFilled, 10, 6, 24, 16);
    DrawBand(White, kFilled, 10, 30, 24, 40);
    DrawBand(Yellow, kFilled, 10, 54, 24, 64);
}

void DrawLabels() {
    const int32_t m = GetMaxX() / 2;
    SetColor(White);
    OutTextXY(52, 13, "Obiect");
    OutTextXY(52, 36, "Inamic");
    OutTextXY(35, 60, "Tu");
    OutTextXY(m, 8, "HARTA");
    OutTextXY(m, 16, "~~~~~~~");
    OutTextXY(m, 40, "Nord");
    OutTextXY(m, 165, "Sud");
    OutTextXY(m + 75, 100, "Est");
    OutTextXY(m - 75, 100, "Vest");
}

}  // namespace

MapCell MapPoint(double wx, double wy) {
    return {Trunc16(ChartColumn(wx)), Trunc16(ChartRow(wy))};
}

// The player is drawn last so that it stays visible over a house or an enemy.
void DrawMapScreen(const GameState& game) {
    ClearDevice();
    DrawChart();
    DrawHouses(game);
    DrawEnemies(game);
    DrawPlayer(game);
    DrawLegendSwatches();
    DrawLabels();
}
