// The flight model, the horizon, the flight limits, the boundary message and
// the compass window.

#include "base/drawing_space.h"
#include "game/game.h"
#include "platform/platform.h"
#include "raster/raster.h"

namespace {

constexpr Extended kSteeringDivisor = 1.2L;  // aim pixels per unit of steering term
constexpr int kLiftSpeed = 100;              // throttle below which the helicopter sinks
constexpr int16_t kTurbulenceHealth = 30;    // hit points below which it shakes
constexpr double kCeilingCut = 25000.0;      // height units: above, the engine stalls
constexpr double kAltitudeCap = 24500.0;     // height units
constexpr int16_t kSpeedFloor = 10;          // throttle units
constexpr double kWorldEdgeLow = 1000.0;     // world units: the warning band's inner edges
constexpr double kWorldEdgeHigh = 9000.0;
constexpr int kCompassWindowLength = 5;  // characters of the tape shown
constexpr int kDegreesPerCompassCharacter = 10;

void ApplySteering(GameState& game) {
    game.rollTerm = StoreReal(game.sightX / kSteeringDivisor);
    game.pitchTerm = StoreReal(game.sightY / kSteeringDivisor);
}

// The stick works like a real one: pushed forward (aim above the centre row,
// positive sightY) the nose drops and the helicopter loses height.
void ApplyClimbAndSink(GameState& game) {
    game.altitude =
        StoreReal(game.altitude - (game.speed / Extended{200}) * (game.sightY / Extended{10}));
    game.travelPerFrame = StoreReal(game.speed / Extended{80});
    if (game.speed < kLiftSpeed) {
        game.altitude = StoreReal(game.altitude - (kLiftSpeed - game.speed) / Extended{2});
    }
}

// Below 30 health the helicopter shakes; the three rolls come in this order.
void ApplyTurbulence(GameState& game) {
    if (game.health >= kTurbulenceHealth) return;
    game.altitude = StoreReal(game.altitude + Extended(Random(800)) - 420);
    game.speed = Low16(game.speed + Random(40) - 21);
    game.rollTerm = StoreReal(game.rollTerm + Extended(Random(24)) - 12);
}

void ApplyCeilingCut(GameState& game) {
    if (game.altitude > kCeilingCut) {
        game.altitude = kCeilingCut;
        game.speed = 0;
    }
}

// Crossing north snaps the heading to 0 or 359 rather than wrapping by the
// overshoot, so a turn through north loses the fraction of a degree.
void Turn(GameState& game) {
    game.heading = StoreReal(game.heading + (game.rollTerm / Extended{600}) * game.travelPerFrame);
    if (game.heading > 359) {
        game.heading = 0;
    } else if (game.heading < 0) {
        game.heading = 359;
    }
}

// At heading exactly 180 the extended sine is a tiny positive number, so the
// truncation takes one unit off posX every frame at normal speed: flying due
// south drifts east. Kept (docs/BEHAVIOUR.md).
void Travel(GameState& game) {
    const SineCosinePair<Extended> direction =
        SineAndCosine(Extended{game.heading} * game.degToRad);
    game.posX = static_cast<double>(TruncToInt64(game.posX - direction.sine * game.travelPerFrame));
    game.posY =
        static_cast<double>(TruncToInt64(game.posY + direction.cosine * game.travelPerFrame));
}

}  // namespace

void UpdateFlight(GameState& game) {
    ApplySteering(game);
    ApplyClimbAndSink(game);
    ApplyTurbulence(game);
    ApplyCeilingCut(game);
    Turn(game);
    Travel(game);
}

void DrawHorizon(const GameState& game) {
    const double leftRow = StoreReal(kHorizonRow + Extended{game.rollTerm} - game.pitchTerm);
    const double rightRow = StoreReal(kHorizonRow - Extended{game.rollTerm} - game.pitchTerm);
    DrawLine(Green, kFillBelow, 0.0, leftRow, kDrawingWidth, rightRow);
}

void ApplyFlightLimits(GameState& game) {
    if (game.altitude > kAltitudeCap) game.altitude = kAltitudeCap;
    if (game.speed < kSpeedFloor) game.speed = kSpeedFloor;
}

// The message names the way back into the world, so that a player who strays
// knows which way to turn.
void UpdateBoundaryMessage(GameState& game) {
    if (game.posX < kWorldEdgeLow) {
        SetText(game.messageText, "MERGI LA VEST");
    } else if (game.posX > kWorldEdgeHigh) {
        SetText(game.messageText, "MERGI LA EST");
    } else if (game.posY < kWorldEdgeLow) {
        SetText(game.messageText, "MERGI LA NORD");
    } else if (game.posY > kWorldEdgeHigh) {
        SetText(game.messageText, "MERGI LA SUD");
    } else {
        SetText(game.messageText, "");
    }
}

// A five-character window onto the compass tape, centred on the heading. The
// clamp keeps the window on the tape even for a heading that was never limited.
void UpdateCompassText(GameState& game) {
    const int64_t start = TruncToInt64(game.heading / Extended{kDegreesPerCompassCharacter}) + 1;
    const int64_t lastStart = game.compassText.length - kCompassWindowLength + 1;
    const int64_t clamped = start < 1 ? 1 : start > lastStart ? lastStart : start;
    SetText(game.statusText, AsStringView(game.compassText)
                                 .substr(static_cast<size_t>(clamped - 1), kCompassWindowLength));
}
