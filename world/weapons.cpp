// The gun, the missile, the crosshair that follows the target lock, and the
// radar scope. The hits themselves are decided in the scenery and enemy passes.
#include "base/drawing_space.h"
#include "platform/platform.h"
#include "raster/raster.h"
#include "world/world.h"

namespace {

constexpr int16_t kGunPhases = 4;       // frames: the gun timer wraps to 0 here
constexpr int16_t kMissileFlight = 40;  // frames: the missile timer wraps to 0 here
constexpr int16_t kMissileBurst = 38;   // frames: a timer above this bursts and hits
constexpr int32_t kBurstRings = 70;     // rings of one pixel's width each

// One axis: a step toward the point, then a step back if it overshot. Closer than a
// step the two cancel and the crosshair rests beside the point. Kept (docs/BEHAVIOUR.md).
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

void DrawCrosshair(const GameState& game) {
    const Extended x = game.crossX;
    const Extended y = game.crossY;
    const uint8_t colour = (x == kViewCentreX || y == kViewCentreY) ? Red : Yellow;
    DrawCircle(colour, kOutlined, StoreReal(x), StoreReal(y), 10);
    DrawLine(DarkGray, kNoFill, StoreReal(x - 20), StoreReal(y), StoreReal(x + 20), StoreReal(y));
    DrawLine(DarkGray, kNoFill, StoreReal(x), StoreReal(y + 20), StoreReal(x), StoreReal(y - 20));
}

void UpdateGun(GameState& game) {
    if (game.gunTimer > 0) {
        game.gunTimer = Low16(game.gunTimer + 1);
        if (game.gunTimer == kGunPhases) game.gunTimer = 0;
    }
    if (game.gunTimer != 1 && game.gunTimer != 2) return;
    const Extended x = game.crossX;
    const Extended y = game.crossY;
    DrawLine(LightRed, kNoFill, 320, 200, StoreReal(x - 1), StoreReal(y));
    DrawLine(LightRed, kNoFill, 1, 200, StoreReal(x + 1), StoreReal(y));
    DrawCircle(White, kOutlined, StoreReal(x), StoreReal(y), 1);
}

void UpdateMissile(GameState& game) {
    if (game.missileTimer > 0) {
        const Extended timer = game.missileTimer;
        DrawCircle(DarkGray, kFilled, kViewCentreX, StoreReal(140 - timer),
                   StoreReal(20 - timer / 2));
        game.missileTimer = Low16(game.missileTimer + 1);
        if (game.missileTimer == kMissileFlight) game.missileTimer = 0;
    }
    if (game.missileTimer <= kMissileBurst) return;
    for (int32_t radius = 1; radius <= kBurstRings; ++radius) {
        const uint8_t colour = Random(10) >= 2 ? Red : Yellow;
        DrawCircle(colour, kOutlined, kViewCentreX, kViewCentreY, radius);
    }
}

void DrawRadarScope(const GameState& game) {
    DrawCircle(Yellow, kFilled, kRadarCentreX, kRadarCentreY, 25);
    DrawCircle(LightGreen, kFilled, kRadarCentreX, kRadarCentreY,
               StoreReal(game.lockRange / kRadarUnitsPerPixel));
    PutPixel(kRadarCentreX, kRadarCentreY, Blue);
}

void ResolveLock(GameState& game) {
    // Column 320 and row 240 lie just off the drawing space and still hold the
    // lock. Kept (docs/BEHAVIOUR.md).
    if (game.lockX > kDrawingWidth || game.lockX < 0 || game.lockY < 0 ||
        game.lockY > kDrawingHeight) {
        game.lockDistance = kNoLock;
    }
    if (game.lockDistance == kNoLock) {
        game.lockX = kViewCentreX;
        game.lockY = kViewCentreY;
    }
}
