// The scenery pass: hills, grass strips, clouds and houses, kept in far-to-near
// order by one exchange-sort pass per record, drawn, exploded and hit-tested.
#include <cmath>
#include <utility>

#include "base/drawing_space.h"
#include "platform/platform.h"
#include "raster/raster.h"
#include "world/world.h"

namespace {

constexpr Extended kHillScale = 1.5L;   // a hill's half-width in apparent sizes
constexpr Extended kCloudLift = 50.0L;  // pixels above the projected row

void SetCorner(VertexList& vertices, int index, Extended column, Extended row) {
    vertices.corners[index] = {Trunc16(column), Trunc16(row)};
}

// The sort's key of each record: its distance, or minus infinity for a destroyed
// record, which no live distance is smaller than, so it never exchanges. Kept
// beside the records so that the scans read one compact array.
using SortKeys = double[kSceneryCount + 1];

// One pass of the exchange sort: brings the farthest live record of i and above
// to i. Only a strictly greater distance exchanges, so ties never swap; destroyed
// records stay where they are. The pass exchanges at each new farthest record it
// meets, so its last exchange brings the farthest of the rest, `farthest`, at its
// first occurrence; nothing after that is farther, so the scan ends there. Returns
// the index of that last exchange.
int SortPass(GameState& game, SortKeys& keys, double farthest, int i) {
    for (int j = i + 1; j < kSceneryCount; ++j) {
        if (keys[j] > keys[i]) {
            std::swap(game.scenery[i], game.scenery[j]);
            std::swap(keys[i], keys[j]);
            if (keys[i] == farthest) return j;
        }
    }
    return i;
}

// Farthest live distance at index k and above, for k from `from` down to `to`.
void UpdateFarthestAbove(const SortKeys& keys, SortKeys& farthest, int from, int to) {
    for (int k = from; k >= to; --k) {
        farthest[k] = keys[k] > farthest[k + 1] ? keys[k] : farthest[k + 1];
    }
}

// All the exchange-sort passes of the frame, one for each live record in index
// order. Each pass touches only its own index and higher ones, and the records
// above the current one have not been drawn yet, so running the passes before
// the drawing gives the same array. A pass whose record is already the farthest
// of the rest exchanges nothing and is skipped: in the usual, almost sorted
// array that leaves only a few full scans a frame.
void SortFarToNear(GameState& game) {
    SortKeys keys;
    for (int k = 0; k < kSceneryCount; ++k) {
        const SceneryObject& object = game.scenery[k];
        keys[k] = object.state < kDestroyed ? object.distance : -HUGE_VAL;
    }
    SortKeys farthest;
    farthest[kSceneryCount] = -HUGE_VAL;
    UpdateFarthestAbove(keys, farthest, kSceneryCount - 1, 0);
    for (int i = 0; i < kSceneryCount; ++i) {
        if (game.scenery[i].state >= kDestroyed) continue;
        if (!(farthest[i + 1] > keys[i])) continue;
        const int lastExchange = SortPass(game, keys, farthest[i + 1], i);
        UpdateFarthestAbove(keys, farthest, lastExchange, i + 1);
    }
}

void DrawHill(GameState& game, const ViewProjection& view) {
    const Extended s = StoreReal(view.size * kHillScale);
    const Extended t = StoreReal(s * view.tiltFactor);
    const Extended x = view.screenX;
    const Extended y = view.screenY;
    const Extended v = view.heightOffset;
    SetCorner(game.vertexList, 0, x - s, y + t + v);
    SetCorner(game.vertexList, 1, x + s, y - t + v);
    SetCorner(game.vertexList, 2, x - t, y - s + v);
    DrawPolygon(game.vertexList, 3, Brown, kFilled);
}

void DrawGrassStrip(const ViewProjection& view) {
    const Extended s = StoreReal(view.size / 2.0L);
    const Extended t = StoreReal(s * view.tiltFactor);
    const Extended x = view.screenX;
    const Extended y = view.screenY;
    const Extended v = view.heightOffset;
    DrawLine(LightGreen, kNoFill, StoreReal(x - s), StoreReal(y + t + v), StoreReal(x + s),
             StoreReal(y - t + v));
}

void DrawCloud(const ViewProjection& view) {
    const Extended s = view.size;
    const Extended t = StoreReal(s * view.tiltFactor);
    const Extended x = view.screenX;
    const Extended y = view.screenY;
    const Extended v = StoreReal(view.heightOffset - kCloudLift);
    DrawCircle(DarkGray, kFilled, StoreReal(x - t), StoreReal(y + s / 6 + v), StoreReal(s * 1.2L));
    DrawCircle(White, kFilled, StoreReal(x - 1.5L * s), StoreReal(y + t + v), StoreReal(s));
    DrawCircle(LightGray, kFilled, StoreReal(x + s / 3), StoreReal(y - t / 3 + v),
               StoreReal(5 * s / 10));
    DrawCircle(DarkGray, kFilled, StoreReal(x - t), StoreReal(y - s / 5 + v),
               StoreReal(6 * s / 10));
    DrawCircle(LightGray, kFilled, StoreReal(x + 1.2L * s), StoreReal(y - t + v),
               StoreReal(9 * s / 10));
    DrawCircle(White, kFilled, StoreReal(x - t / 2), StoreReal(y + s / 4 + v),
               StoreReal(8 * s / 10));
}

void DrawHouse(GameState& game, const ViewProjection& view) {
    const Extended s = StoreReal(view.size / 2.0L);
    const Extended t = StoreReal(s * view.tiltFactor);
    const Extended x = view.screenX;
    const Extended y = view.screenY;
    const Extended v = view.heightOffset;
    VertexList& corners = game.vertexList;
    SetCorner(corners, 0, x - s, y + t + v);
    SetCorner(corners, 1, x + s, y - t + v);
    SetCorner(corners, 2, x + s - t, y - t + v - s);
    SetCorner(corners, 3, x - s - t, y + t + v - s);
    DrawPolygon(corners, 4, LightGreen, kFilled);
    SetCorner(corners, 0, x - s - t, y + t + v - s);
    SetCorner(corners, 1, x + s - t, y - t + v - s);
    SetCorner(corners, 2, x - t, y - 2 * s + v);
    DrawPolygon(corners, 3, Brown, kFilled);
}

// Eleven passes of two sparks in place of the house; each pass counts for the
// score. The count stops at its largest value instead of wrapping (docs/BEHAVIOUR.md).
void DrawHouseExplosion(GameState& game, const ViewProjection& view, int16_t state) {
    const Extended s = StoreReal(view.size / 2.0L);
    const Extended anchorRow = static_cast<Extended>(view.screenY) + view.heightOffset;
    const int16_t first = Trunc16(s / 5 * state);
    const int16_t last = Trunc16(s / 5 * state + 10);
    for (int32_t pass = first; pass <= last; ++pass) {
        if (game.sparkCount < kInt16Max) game.sparkCount = Low16(game.sparkCount + 1);
        const uint8_t colour = Random(10) >= 2 ? LightGreen : Yellow;
        DrawSparkPair(view.screenX, anchorRow, colour);
    }
}

void DrawSceneryObject(GameState& game, const SceneryObject& object, const ViewProjection& view) {
    switch (object.kind) {
        case Hill:
            DrawHill(game, view);
            break;
        case GrassStrip:
            DrawGrassStrip(view);
            break;
        case Cloud:
            DrawCloud(view);
            break;
        case House:
            if (object.state == kIntact) {
                DrawHouse(game, view);
            } else {
                DrawHouseExplosion(game, view, object.state);
            }
            break;
        default:
            break;
    }
}

// Only intact houses are targets; a hit shows from the next frame on.
void HitTestHouse(const GameState& game, const ViewProjection& view, SceneryObject& house) {
    const bool gunHit = game.gunTimer == 1 && UnderCrosshair(game, view);
    if (gunHit || HitByMissileBurst(game, view)) {
        house.state = 1;
        PlaySound(Sound::HouseHit);
    }
}

}  // namespace

void UpdateScenery(GameState& game) {
    // Distances do not change within the pass, so one each serves every comparison.
    for (SceneryObject& object : game.scenery) {
        if (object.state < kDestroyed)
            object.distance = DistanceFromPlayer(game, object.x, object.y);
    }
    SortFarToNear(game);
    ViewProjection view = {};
    for (int i = 0; i < kSceneryCount; ++i) {
        if (game.scenery[i].state >= kDestroyed) continue;
        SceneryObject& object = game.scenery[i];
        const bool projected = ProjectPoint(game, object.x, object.y, object.height,
                                            object.distance, kHorizonRow, RadarOffsets::Skip, view);
        if (projected) DrawSceneryObject(game, object, view);
        // A house burning behind the player still burns down in its 15 frames.
        if (object.state > kIntact && object.state < kDestroyed) ++object.state;
        if (projected && object.kind == House && object.state == kIntact) {
            HitTestHouse(game, view, object);
        }
    }
}
