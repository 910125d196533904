// The gun, the missile, the crosshair that follows the target lock, and the
// radar scope. The hits themselves are decided in the scenery and enemy passes.
#include "platform/platform.h"
#include "world/world.h"

namespace {

constexpr int16_t kCentreX = 160;  // the view's reference point
constexpr int16_t kCentreY = 120;
constexpr int16_t kGunPhases = 4;       // the gun timer wraps to 0 here
constexpr int16_t kMissileFlight = 40;  // the missile timer wraps to 0 here
constexpr int16_t kMissileBurst = 38;   // a timer above this bursts and hits
constexpr int32_t kBurstRings = 70;

// One axis: a step toward the point, then a step back if it overshot. Closer than a
// step the two cancel and the crosshair rests beside the point: faithful.
double EaseAxis(double cross, int16_t lock, double step) {
    if (cross < lock) cross = StoreReal(static_cast<Extended>(cross) + step);
    if (cross > lock) cross = StoreReal(static_cast<Extended>(cross) - step);
    return cross;
}

}  // namespace

bool UnderCrosshair(const GameState& game, const ViewProjection& view) {
    const Extended s = StoreReal(view.size / 2.0L);
    const Extended column = view.screenX;
    const Extended anchorRow = static_cast<Extended>(view.screenY) + view.heightOffset;
    return column > game.crossX - s && column < game.crossX + s && anchorRow > game.crossY - s &&
           anchorRow < game.crossY + s;
}

bool HitByMissileBurst(const GameState& game, const ViewProjection& view) {
    if (game.missileTimer <= kMissileBurst) return false;
    const Extended anchorRow = static_cast<Extended>(view.screenY) + view.heightOffset;
    return view.screenX > 100 && view.screenX < 220 && anchorRow > 60 && anchorRow < 180;
}

void EaseCrosshair(GameState& game) {
    game.crossX = EaseAxis(game.crossX, game.lockX, game.crossStep);
    game.crossY = EaseAxis(game.crossY, game.lockY, game.crossStep);
}

void DrawCrosshair(GameState& game) {
    const Extended x = game.crossX;
    const Extended y = game.crossY;
    const uint8_t colour = (x == kCentreX || y == kCentreY) ? 4 : 14;
    DrawCircle(colour, 0, x, y, 10);
    DrawLine(8, 0, x - 20, y, x + 20, y);
    DrawLine(8, 0, x, y + 20, x, y - 20);
}

void UpdateGun(GameState& game) {
    if (game.gunTimer > 0) {
        game.gunTimer = Low16(game.gunTimer + 1);
        if (game.gunTimer == kGunPhases) game.gunTimer = 0;
    }
    if (game.gunTimer != 1 && game.gunTimer != 2) return;
    const Extended x = game.crossX;
    const Extended y = game.crossY;
    DrawLine(12, 0, 320, 200, x - 1, y);
    DrawLine(12, 0, 1, 200, x + 1, y);
    DrawCircle(15, 0, x, y, 1);
}

void UpdateMissile(GameState& game) {
    if (game.missileTimer > 0) {
        const Extended timer = game.missileTimer;
        DrawCircle(8, 1, kCentreX, 140 - timer, 20 - timer / 2);
        game.missileTimer = Low16(game.missileTimer + 1);
        if (game.missileTimer == kMissileFlight) game.missileTimer = 0;
    }
    if (game.missileTimer <= kMissileBurst) return;
    for (int32_t radius = 1; radius <= kBurstRings; ++radius) {
        const uint8_t colour = Random(10) >= 2 ? 4 : 14;
        DrawCircle(colour, 0, kCentreX, kCentreY, radius);
    }
}

void DrawRadarScope(GameState& game) {
    DrawCircle(14, 1, kRadarCentreX, kRadarCentreY, 25);
    DrawCircle(10, 1, kRadarCentreX, kRadarCentreY, game.lockRange / kRadarUnitsPerPixel);
    PutPixel(kRadarCentreX, kRadarCentreY, 1);
}

void ResolveLock(GameState& game) {
    // Column 320 and row 240 lie just off the drawing space and still hold the
    // lock: faithful.
    if (game.lockX > 320 || game.lockX < 0 || game.lockY < 0 || game.lockY > 240) {
        game.lockDistance = kNoLock;
    }
    if (game.lockDistance == kNoLock) {
        game.lockX = kCentreX;
        game.lockY = kCentreY;
    }
}
