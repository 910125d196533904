// The view from the cockpit: a world point becomes a screen column from its angle
// off the nose, a size that shrinks linearly with distance, and a row offset from
// the difference in height. No camera matrix and no perspective divide.
#include <cmath>

#include "base/drawing_space.h"
#include "world/world.h"

namespace {

constexpr Extended kViewingRange = 2000.0L;  // world units
constexpr Extended kRangePerPixel = 80.0L;   // world units of distance per pixel of size
constexpr Extended kSeamLimit = 327.0L;      // degrees: 359 - 32
constexpr Extended kSeamFold = 359.0L;       // degrees
constexpr Extended kRollPerTilt = 180.0L;    // rollTerm units of a tilt of 1

// Compass direction of the point from the principal arctangent, by quadrant.
double BearingOf(const GameState& game, double deltaX, double deltaY) {
    const double b = StoreReal(atanl(static_cast<Extended>(deltaX) / deltaY) / game.degToRad);
    if (deltaY < 0) {
        if (deltaX < 0) return StoreReal(360.0L - b);
        if (deltaX > 0) return -b;
        return b;
    }
    return StoreReal(180.0L - b);
}

// Folds once across the 0/359 seam. 359, not 360, brings a point across the seam
// back one degree off. Kept (docs/BEHAVIOUR.md).
double FoldAcrossSeam(double relAngle) {
    if (relAngle < -kSeamLimit) return StoreReal(relAngle + kSeamFold);
    if (relAngle > kSeamLimit) return StoreReal(relAngle - kSeamFold);
    return relAngle;
}

}  // namespace

double DistanceFromPlayer(const GameState& game, int16_t x, int16_t y) {
    const Extended deltaX = static_cast<Extended>(game.posX) - x;
    const Extended deltaY = static_cast<Extended>(game.posY) - y;
    return StoreReal(sqrtl(deltaX * deltaX + deltaY * deltaY));
}

bool ProjectPoint(const GameState& game, int16_t x, int16_t y, int16_t height, double distance,
                  int16_t baseRow, RadarOffsets radar, ViewProjection& view) {
    view.deltaX = StoreReal(static_cast<Extended>(game.posX) - x);
    view.deltaY = StoreReal(static_cast<Extended>(game.posY) - y);
    view.distance = distance;
    // The row test comes first: it guards the division of the bearing.
    if (view.deltaY == 0) return false;
    if (view.distance > kViewingRange) return false;

    view.size = StoreReal((kViewingRange - view.distance) / kRangePerPixel);
    view.bearing = BearingOf(game, view.deltaX, view.deltaY);
    view.relAngle = StoreReal(static_cast<Extended>(game.heading) - view.bearing);
    if (radar == RadarOffsets::Compute) {
        const Extended radius = view.distance / kRadarUnitsPerPixel;
        const Extended angle = static_cast<Extended>(view.relAngle) * game.degToRad;
        view.radarX = StoreReal(radius * sinl(angle));
        view.radarY = StoreReal(radius * cosl(angle));
    }
    view.relAngle = FoldAcrossSeam(view.relAngle);

    const Extended relAngle = view.relAngle;
    view.screenX = Trunc16(kDrawingWidth - (relAngle / 2 * 10 + kViewCentreX));
    view.tiltFactor = StoreReal(game.rollTerm / kRollPerTilt);
    view.screenY =
        Trunc16(relAngle / 30 * game.rollTerm + (static_cast<Extended>(baseRow) - game.pitchTerm));
    view.heightOffset = StoreReal((static_cast<Extended>(game.altitude) - height) / view.distance);
    return true;
}
