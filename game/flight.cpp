// The flight model, the horizon, the flight limits, the boundary message and
// the compass window.
#include <cmath>

#include "game/game.h"
#include "platform/platform.h"
#include "raster/raster.h"

namespace {

constexpr Extended kSteeringDivisor = 1.2L;
constexpr int kLiftSpeed = 100;
constexpr int16_t kTurbulenceHealth = 30;
constexpr double kCeilingCut = 25000.0;
constexpr double kAltitudeCap = 24500.0;
constexpr int16_t kSpeedFloor = 10;
constexpr int kHorizonRow = 130;
constexpr double kWorldEdgeLow = 1000.0;
constexpr double kWorldEdgeHigh = 9000.0;
constexpr int kCompassWindowLength = 5;

void ApplySteering(GameState& game) {
    game.rollTerm = StoreReal(game.sightX / kSteeringDivisor);
    game.pitchTerm = StoreReal(game.sightY / kSteeringDivisor);
}

// An aim above the centre row descends, below it climbs; too slow, it sinks.
void ApplyClimbAndSink(GameState& game) {
    game.altitude =
        StoreReal(game.altitude - (game.speed / Extended{200}) * (game.sightY / Extended{10}));
    game.travelPerFrame = StoreReal(game.speed / Extended{80});
    if (game.speed < kLiftSpeed) {
        game.altitude = StoreReal(game.altitude - (kLiftSpeed - game.speed) / Extended{2});
    }
}

// Below 30 health the helicopter shakes; the three draws are made in this order.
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

// The bounds replace the heading outright; nothing of the overshoot carries over.
void Turn(GameState& game) {
    game.heading = StoreReal(game.heading + (game.rollTerm / Extended{600}) * game.travelPerFrame);
    if (game.heading > 359) {
        game.heading = 0;
    } else if (game.heading < 0) {
        game.heading = 359;
    }
}

// At heading exactly 180 the extended sine is a tiny positive number, so the
// truncation takes one unit off posX every frame: due south drifts east. Faithful.
void Travel(GameState& game) {
    const Extended angle = Extended{game.heading} * game.degToRad;
    game.posX = static_cast<double>(TruncToInt64(game.posX - sinl(angle) * game.travelPerFrame));
    game.posY = static_cast<double>(TruncToInt64(game.posY + cosl(angle) * game.travelPerFrame));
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

void DrawHorizon(GameState& game) {
    const double leftRow = StoreReal(kHorizonRow + Extended{game.rollTerm} - game.pitchTerm);
    const double rightRow = StoreReal(kHorizonRow - Extended{game.rollTerm} - game.pitchTerm);
    DrawLine(2, 1, 0.0, leftRow, 320.0, rightRow);
}

void ApplyFlightLimits(GameState& game) {
    if (game.altitude > kAltitudeCap) game.altitude = kAltitudeCap;
    if (game.speed < kSpeedFloor) game.speed = kSpeedFloor;
}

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

// The window moves one character per 10 degrees; the heading is 0 to 359 here,
// so the 1-based start lies in 1..36 and the window never runs past the tape.
void UpdateCompassText(GameState& game) {
    const int64_t start = TruncToInt64(game.heading / Extended{10}) + 1;
    const int64_t lastStart = game.compassText.length - kCompassWindowLength + 1;
    const int64_t clamped = start < 1 ? 1 : start > lastStart ? lastStart : start;
    SetText(game.statusText,
            View(game.compassText).substr(static_cast<size_t>(clamped - 1), kCompassWindowLength));
}
