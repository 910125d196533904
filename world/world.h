// The world and combat: projection, scenery, enemies, weapons and target lock.
#pragma once

#include "game/game_state.h"

// Shared by the enemy pass and the weapons.
constexpr int16_t kNoLock = 2500;       // lockDistance meaning "no lock", world units
constexpr int32_t kRadarCentreX = 290;  // the radar scope's centre, pixels
constexpr int32_t kRadarCentreY = 170;
constexpr Extended kRadarUnitsPerPixel = 100.0L;  // world units per radar pixel

// Generates the ten enemies. Called by InitGame before GenerateScenery.
void GenerateEnemies(GameState& game);

// Generates the 250 scenery objects. Called by InitGame after GenerateEnemies.
void GenerateScenery(GameState& game);

// One world point as the cockpit sees it; scratch, valid until the next projection.
struct ViewProjection {
    double deltaX;        // posX - x, world units
    double deltaY;        // posY - y, world units
    double distance;      // world units
    double size;          // apparent size in pixels, 0 at the viewing range up to 25
    double bearing;       // degrees, 0 to below 360: the heading that points at the point
    double relAngle;      // heading - bearing, folded across the seam; positive left of the nose
    int16_t screenX;      // screen column
    int16_t screenY;      // screen row of the base line, before heightOffset
    double heightOffset;  // (altitude - height) / distance, pixels added to screenY
    double tiltFactor;    // rollTerm / 180
    double radarX;        // radar scope offsets in pixels, enemies only
    double radarY;
};

// Whether a projection also works out the point's place on the radar scope.
enum class RadarOffsets { Skip, Compute };

// Compass direction, in degrees, of the point at deltaX, deltaY (the player's position
// minus the point's) from the principal arctangent, by quadrant. Called by ProjectPoint.
double BearingOf(const GameState& game, double deltaX, double deltaY);

// Distance from the player to (x, y). Called once a frame per live object by both passes.
double DistanceFromPlayer(const GameState& game, int16_t x, int16_t y);

// Projects a point at its distance onto base row baseRow (130 for scenery, 120 for
// enemies); false if it is not seen. Called by the scenery and enemy passes.
bool ProjectPoint(const GameState& game, int16_t x, int16_t y, int16_t height, double distance,
                  int16_t baseRow, RadarOffsets radar, ViewProjection& view);

// Two explosion sparks near an anchor, four rolls. Called by exploding houses and enemies.
void DrawSparkPair(int16_t screenX, Extended anchorRow, uint8_t colour);

// Whether the anchor lies in the crosshair window (half-size size / 2). Called by hit tests.
bool UnderCrosshair(const GameState& game, const ViewProjection& view);

// Whether the missile bursts now with the anchor in its central box. Called by hit tests.
bool HitByMissileBurst(const GameState& game, const ViewProjection& view);

// Frame step 6: slides the crosshair toward last frame's lock point.
void EaseCrosshair(GameState& game);

// Frame step 8: sorts far to near, projects, draws, explodes and hit-tests the scenery.
void UpdateScenery(GameState& game);

// Frame step 9: the crosshair ring and its sight lines.
void DrawCrosshair(const GameState& game);

// Frame step 13, first: advances the gun burst and draws its tracers.
void UpdateGun(GameState& game);

// Frame step 13, second: the missile in flight and its burst.
void UpdateMissile(GameState& game);

// Frame step 13, third: the radar scope with the lock range; the enemy pass adds the dots.
void DrawRadarScope(const GameState& game);

// Frame step 14: moves, counts, draws, fires and hit-tests the enemies; offers the lock.
void UpdateEnemies(GameState& game);

// Frame step 15: turns the enemy pass's candidate into the lock point, or the centre.
void ResolveLock(GameState& game);
