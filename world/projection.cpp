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

// The arctangents the game has always had where they differ from the correctly rounded
// one: on these 15 quotients (dx/dy as noted) and their negatives, the x87 of the
// machine the game was made on gave another bearing. The game's bearings are its
// pictures, so every build keeps them. Positive quotients ascending, as x87 values.
constexpr PinnedValue<Extended> kPinnedArctangents[] = {
    {Extended(0xB2E09F8602EEB2E1p-66L), Extended(0xB1172F42B1B6281Bp-66L)},  // 305/1746
    {Extended(0x887211FCEDCAE9D8p-65L), Extended(0x8558B43CCCFD9DDEp-65L)},  // 311/1167
    {Extended(0x9C93A581C93A581Dp-64L), Extended(0x8C8663300465D46Cp-64L)},  // 263/430
    {Extended(0xB8747F78EE0F9E13p-64L), Extended(0x9FD6BDE13ECE7B4Cp-64L)},  // 874/1213
    {Extended(0xE0DA740DA740DA74p-64L), Extended(0xB880C3B28863C442p-64L)},  // 527/600
    {Extended(0x870B641F2CF701CCp-63L), Extended(0xCFEA87A02A38A378p-64L)},  // 901/854
    {Extended(0x9C4F0AE1234D7D01p-63L), Extended(0xE277DE0B620F22E6p-64L)},  // 1408/1153
    {Extended(0xAA49E22FF5A16091p-63L), Extended(0xED1D6FC878427680p-64L)},  // 1051/790
    {Extended(0xE1F3831F3831F383p-63L), Extended(0x8716A0D89EBC09F0p-63L)},  // 579/328
    {Extended(0xF4B6C74B6C74B6C7p-63L), Extended(0x8B60258A747FA7C2p-63L)},  // 889/465
    {Extended(0x8C7ABBC38C980AFEp-62L), Extended(0x9257F75B1F15BEA8p-63L)},  // 1227/559
    {Extended(0xD0A337DD0650A338p-62L), Extended(0xA2F6CB675600DBD0p-63L)},  // 1718/527
    {Extended(0xA73BD4D7C912A2D2p-61L), Extended(0xB0DC9E3CE36BA246p-63L)},  // 1364/261
    {Extended(0xDAE9819B5055B0BDp-61L), Extended(0xB67B9999EB910656p-63L)},  // 1635/239
    {Extended(0xA4A1019C2D14EE4Ap-60L), Extended(0xBCA928D73C5167CBp-63L)},  // 1636/159
};

// The game's arctangent of a bearing's quotient: its own, or the pinned one.
Extended BearingArctangent(Extended quotient) {
    const bool negative = quotient < 0;
    Extended pinned = 0;
    if (FindPinnedValue(kPinnedArctangents, negative ? -quotient : quotient, pinned)) {
        return negative ? -pinned : pinned;
    }
    return Arctangent(quotient);
}

}  // namespace

double BearingOf(const GameState& game, double deltaX, double deltaY) {
    const double b =
        StoreReal(BearingArctangent(static_cast<Extended>(deltaX) / deltaY) / game.degToRad);
    if (deltaY < 0) {
        if (deltaX < 0) return StoreReal(360.0L - b);
        if (deltaX > 0) return -b;
        return b;
    }
    return StoreReal(180.0L - b);
}

namespace {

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
        const SineCosinePair<Extended> direction = SineAndCosine(angle);
        view.radarX = StoreReal(radius * direction.sine);
        view.radarY = StoreReal(radius * direction.cosine);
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
