// The map screen: a chart of the whole world in place of the outside view.
#include <cstdint>
#include <string_view>

#include "cockpit/cockpit.h"
#include "platform/platform.h"

namespace {

constexpr uint8_t kMagenta = 5;
constexpr uint8_t kLightBlue = 9;
constexpr uint8_t kYellow = 14;
constexpr uint8_t kWhite = 15;

// The chart's origin: world (10000, 10000) lands here, one pixel per 100 units.
constexpr Extended kOriginColumn = 110.0L;
constexpr Extended kOriginRow = 50.0L;

Extended ChartColumn(Extended wx) {
    return (100.0L - wx / 100.0L) + kOriginColumn;
}
Extended ChartRow(Extended wy) {
    return (100.0L - wy / 100.0L) + kOriginRow;
}

void DrawChart() {
    DrawBand(kWhite, 0, 105, 45, 215, 155);
    DrawBand(kLightBlue, 1, 106, 46, 214, 154);
}

void DrawHouses(const GameState& game) {
    for (const SceneryObject& object : game.scenery) {
        if (object.state >= kDestroyed || object.kind != House) continue;
        MapCell cell = MapPoint(object.x, object.y);
        DrawCircle(kMagenta, 1, cell.column, cell.row, 3);
    }
}

void DrawEnemies(const GameState& game) {
    for (const EnemyCraft& enemy : game.enemies) {
        if (enemy.state >= kDestroyed) continue;
        MapCell cell = MapPoint(enemy.x, enemy.y);
        int32_t c = cell.column, r = cell.row;
        PutPixel(c - 1, r, kWhite);
        PutPixel(c + 1, r, kWhite);
        PutPixel(c, r - 1, kWhite);
        PutPixel(c, r + 1, kWhite);
        PutPixel(c, r, kWhite);
    }
}

// Whole part of a real, as the real DrawLine takes.
double Whole(Extended value) {
    return static_cast<double>(TruncToInt64(value));
}

// A plus sign with arms of five pixels; it may leave the chart when the player
// flies outside the world.
void DrawPlayer(const GameState& game) {
    double p = StoreReal(ChartColumn(game.posX));
    double q = StoreReal(ChartRow(game.posY));
    DrawLine(kYellow, 0, Whole(p - 5.0L), Whole(q), Whole(p + 5.0L), Whole(q));
    DrawLine(kYellow, 0, Whole(p), Whole(q - 5.0L), Whole(p), Whole(q + 5.0L));
}

void DrawLegendSwatches() {
    DrawBand(kMagenta, 1, 10, 6, 24, 16);
    DrawBand(kWhite, 1, 10, 30, 24, 40);
    DrawBand(kYellow, 1, 10, 54, 24, 64);
}

void DrawLabels() {
    const int32_t m = GetMaxX() / 2;
    SetColor(kWhite);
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

// Later marks cover earlier ones: enemies over houses, the player over both.
void DrawMapScreen(GameState& game) {
    ClearDevice();
    DrawChart();
    DrawHouses(game);
    DrawEnemies(game);
    DrawPlayer(game);
    DrawLegendSwatches();
    DrawLabels();
}
