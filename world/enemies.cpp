// The enemy pass: ten helicopters wander on smooth pseudo-random paths, fire at
// the player from within 1000 units, explode when hit and offer the target lock.
#include <cstdlib>

#include "base/drawing_space.h"
#include "platform/platform.h"
#include "raster/raster.h"
#include "world/world.h"

namespace {

constexpr int32_t kWorldSize = 10000;     // world units
constexpr Extended kPhaseStepX = 0.01L;   // radians per frame
constexpr Extended kPhaseStepY = 0.022L;  // radians per frame
constexpr Extended kFireRange = 1000.0L;  // world units
constexpr int16_t kBurstFrames = 15;      // frames of fire
constexpr int16_t kShakingHealth = 30;    // hit points below which the helicopter shakes

// An enemy leaving the world comes back in at the far edge. |10000 - value| puts
// one at -2 to 10002, just outside; the next move brings it in. Kept (docs/BEHAVIOUR.md).
int16_t WrapCoordinate(int16_t value) {
    if (value > kWorldSize || value < 1) return Low16(std::abs(kWorldSize - value));
    return value;
}

// Truncation toward zero drifts every enemy slowly toward lower x and y.
void MoveEnemy(const GameState& game, EnemyCraft& enemy) {
    const Extended stride = enemy.stride;
    const Extended phase = enemy.phase;
    enemy.x = WrapCoordinate(Trunc16(stride * Sine(phase + game.enemyPhaseX) + enemy.x));
    enemy.y = WrapCoordinate(Trunc16(stride * Cosine(phase + game.enemyPhaseY) + enemy.y));
}

void PlotRadarDot(const ViewProjection& view) {
    PutPixel(Trunc16(kRadarCentreX - static_cast<Extended>(view.radarX)),
             Trunc16(kRadarCentreY - static_cast<Extended>(view.radarY)), Red);
}

// Three lines from the enemy toward the viewer, then the damage: 95 in 100 frames
// of fire hit, with four flashes. The rolls come in this order, as a replay needs.
void FireAtPlayer(GameState& game, const ViewProjection& view, int32_t fireOffsetX,
                  int32_t fireOffsetY) {
    const Extended x = view.screenX;
    const Extended y = view.screenY;
    const Extended anchorRow = y + view.heightOffset;
    DrawLine(White, kNoFill, StoreReal(x), StoreReal(anchorRow), StoreReal(319 - x + fireOffsetX),
             StoreReal(239 - y + fireOffsetY));
    // The second line ends on row 201, not 240, higher than the other two. Kept
    // (docs/BEHAVIOUR.md).
    DrawLine(Yellow, kNoFill, StoreReal(x), StoreReal(anchorRow), StoreReal(320 - x + fireOffsetX),
             StoreReal(201 - y + fireOffsetY));
    DrawLine(Yellow, kNoFill, StoreReal(x), StoreReal(anchorRow), StoreReal(321 - x + fireOffsetX),
             StoreReal(241 - y + fireOffsetY));
    if (Random(100) < 5) return;
    for (int flash = 0; flash < 4; ++flash) {
        const int32_t column = Random(kDrawingWidth);
        const int32_t row = Random(kDrawingHeight);
        const int32_t radius = Random(30);
        DrawCircle(Yellow, kOutlined, column, row, radius);
    }
    // God mode does not spare the hit: the next frame's survival check restores health.
    game.health = Low16(int32_t{game.health} - (Random(2) + 1));
    PlaySound(Sound::PlayerHit);
}

// Body and mast, with a shadow within 1200 units and a highlight within 800.
void DrawHelicopter(const ViewProjection& view) {
    const Extended s = view.size;
    const Extended t = StoreReal(s * view.tiltFactor);
    const Extended x = view.screenX;
    const Extended y = view.screenY;
    const Extended v = view.heightOffset;
    DrawLine(LightCyan, kNoFill, StoreReal(x - s), StoreReal(y + t + v), StoreReal(x + s),
             StoreReal(y - t + v));
    DrawLine(LightCyan, kNoFill, StoreReal(x - t / 2), StoreReal(y - s / 2 + v), StoreReal(x),
             StoreReal(y + v));
    if (s < 10) return;
    DrawLine(DarkGray, kNoFill, StoreReal(x - s), StoreReal(y + t + 1 + v), StoreReal(x + s),
             StoreReal(y - t + 1 + v));
    DrawLine(DarkGray, kNoFill, StoreReal(x + 1 - t / 2), StoreReal(y - s / 2 + v),
             StoreReal(x + 1), StoreReal(y + v));
    if (s < 15) return;
    DrawLine(White, kNoFill, StoreReal(x - s), StoreReal(y + t - 1 + v), StoreReal(x + s),
             StoreReal(y - t - 1 + v));
    DrawLine(White, kNoFill, StoreReal(x - 1 - t / 2), StoreReal(y - s / 2 + v), StoreReal(x - 1),
             StoreReal(y + v));
    DrawCircle(Yellow, kOutlined, StoreReal(x + s), StoreReal(y - t + v), 1);
    DrawCircle(Yellow, kOutlined, StoreReal(x - s), StoreReal(y + t + v), 1);
    PutPixel(Trunc16(x + s), Trunc16(y - t + v), Red);
    PutPixel(Trunc16(x - s), Trunc16(y + t + v), Red);
}

// An intact enemy: its fire (when a burst runs) and then the helicopter over it.
void DrawIntactEnemy(GameState& game, EnemyCraft& enemy, const ViewProjection& view) {
    // Rolled every frame, firing or not, from the timer before its decrement.
    const int32_t spread = 2 * (10 - int32_t{enemy.fireTimer});
    const int32_t fireOffsetX = spread + Random(180) - 60;
    const int32_t fireOffsetY = spread + Random(60) - 30;
    if (enemy.fireTimer > 0) {
        enemy.fireTimer = Low16(enemy.fireTimer - 1);
        FireAtPlayer(game, view, fireOffsetX, fireOffsetY);
    }
    DrawHelicopter(view);
}

// Eleven rings widening with the step, each with two sparks; these sparks do not score.
void DrawEnemyExplosion(const ViewProjection& view, int16_t state) {
    const Extended s = view.size;
    const Extended x = view.screenX;
    const Extended anchorRow = static_cast<Extended>(view.screenY) + view.heightOffset;
    const int16_t first = Trunc16(s / 5 * state);
    const int16_t last = Trunc16(s / 5 * state + 10);
    for (int32_t ring = first; ring <= last; ++ring) {
        const uint8_t colour = Random(10) >= 2 ? Red : Yellow;
        DrawCircle(colour, kOutlined, StoreReal(x), StoreReal(anchorRow), ring);
        DrawSparkPair(view.screenX, anchorRow, colour);
    }
}

// A hit restarts an explosion that is already running.
void HitTestEnemy(GameState& game, EnemyCraft& enemy, const ViewProjection& view) {
    const bool underCrosshair = UnderCrosshair(game, view);
    if (underCrosshair) game.enemyInSight = 1;
    const bool gunHit = game.gunTimer > 0 && underCrosshair;
    if (gunHit || HitByMissileBurst(game, view)) {
        // A hit on an exploding enemy restarts its explosion without a new bang.
        if (enemy.state == kIntact) PlaySound(Sound::EnemyExplosion);
        enemy.state = 1;
    }
}

// Exploding enemies roll too, so the sequence of rolls does not depend on the state.
void MaybeStartFire(EnemyCraft& enemy, const ViewProjection& view) {
    if (view.distance >= kFireRange) return;
    if (Random(100) < 6 && enemy.fireTimer == 0) enemy.fireTimer = kBurstFrames;
}

// The nearest intact enemy within lockRange; of two within the same whole unit the
// earlier keeps it, as the stored distance is truncated. It may lie off the screen.
void OfferLock(GameState& game, const EnemyCraft& enemy, const ViewProjection& view) {
    if (enemy.state != kIntact) return;
    if (view.distance >= game.lockRange || view.distance >= game.lockDistance) return;
    game.lockDistance = Trunc16(view.distance);
    game.lockX = view.screenX;
    game.lockY = Trunc16(static_cast<Extended>(view.screenY) + view.heightOffset);
}

void UpdateSeenEnemy(GameState& game, EnemyCraft& enemy, const ViewProjection& view) {
    PlotRadarDot(view);
    if (enemy.state == kIntact) {
        DrawIntactEnemy(game, enemy, view);
    } else {
        DrawEnemyExplosion(view, enemy.state);
    }
    HitTestEnemy(game, enemy, view);
    MaybeStartFire(enemy, view);
    OfferLock(game, enemy, view);
}

// What the pass changed that has a sound of its own: the lock gained ("TINTIT"
// appears) and health falling below the point where the helicopter shakes.
void AnnounceChanges(const GameState& game, uint8_t inSightBefore, int16_t healthBefore) {
    if (inSightBefore == 0 && game.enemyInSight == 1) PlaySound(Sound::LockGained);
    if (healthBefore >= kShakingHealth && game.health < kShakingHealth) {
        PlaySound(Sound::LowHealthWarning);
    }
}

}  // namespace

void UpdateEnemies(GameState& game) {
    const uint8_t inSightBefore = game.enemyInSight;
    const int16_t healthBefore = game.health;
    game.enemyInSight = 0;
    game.enemiesLeft = 0;
    game.lockDistance = kNoLock;  // lockX and lockY keep last frame's point
    game.enemyPhaseX = StoreReal(game.enemyPhaseX + kPhaseStepX);
    game.enemyPhaseY = StoreReal(game.enemyPhaseY + kPhaseStepY);
    ViewProjection view = {};
    for (EnemyCraft& enemy : game.enemies) {
        if (enemy.state >= kDestroyed) continue;
        MoveEnemy(game, enemy);
        game.enemiesLeft = Low16(game.enemiesLeft + 1);
        const double distance = DistanceFromPlayer(game, enemy.x, enemy.y);
        if (ProjectPoint(game, enemy.x, enemy.y, enemy.height, distance, kViewCentreY,
                         RadarOffsets::Compute, view)) {
            UpdateSeenEnemy(game, enemy, view);
        }
        // An enemy exploding behind the player is gone 15 frames later all the same.
        if (enemy.state > kIntact && enemy.state < kDestroyed) ++enemy.state;
    }
    AnnounceChanges(game, inSightBefore, healthBefore);
}
