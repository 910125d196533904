/*
 * Keeps a VirtualStick inside fixed bounds in two ways: MoveStick adds relative motion per axis
 * and carries fractions in restX and restY, while DeflectStick maps a -1..1 deflection onto the
 * reach from centre to edge and clears those rests.
 */
#include "platform/virtual_stick.h"

#include <cmath>

namespace {

int32_t Clamp(int64_t value, int32_t low, int32_t high) {
    // Compares in 64 bits and narrows only once the value lies inside the bounds.
    return value < low ? low : value > high ? high : static_cast<int32_t>(value);
}

// One axis: whole units move the stick, the fraction waits for the next motion.
// Beyond an edge the rest is dropped, so that coming back starts at once.
int32_t Step(int32_t at, double& rest, double motion, int32_t low, int32_t high) {
    // NaN leaves the stick where it is; infinity pins it to that edge.
    if (!std::isfinite(motion)) {
        if (std::isnan(motion)) return at;
        rest = 0;
        return motion < 0 ? low : high;
    }
    const double wanted = rest + motion;
    // Example: at 100 with rest 0.4, a motion of 1.8 gives wanted 2.2, so the stick goes to 102
    // and rest becomes 0.2; trunc carries negative fractions the same way.
    const double whole = std::trunc(wanted);
    const double to = at + whole;
    if (to < low || to > high) {
        rest = 0;
        return to < low ? low : high;
    }
    rest = wanted - whole;
    return static_cast<int32_t>(to);
}

int32_t Deflect(double deflection, int32_t low, int32_t centre, int32_t high) {
    if (std::isnan(deflection)) return centre;
    const double d = deflection < -1.0 ? -1.0 : deflection > 1.0 ? 1.0 : deflection;
    // Example: an x deflection of -0.5 gives 160 + lround(-80) = 80.
    const double reach = d < 0 ? centre - low : high - centre;
    return Clamp(centre + std::lround(d * reach), low, high);
}

}  // namespace

void CentreStick(VirtualStick& stick) {
    stick = {kStickCentreX, kStickCentreY, 0.0, 0.0};
}

void MoveStick(VirtualStick& stick, double dx, double dy) {
    stick.x = Step(stick.x, stick.restX, dx, kStickLeft, kStickRight);
    stick.y = Step(stick.y, stick.restY, dy, kStickTop, kStickBottom);
}

void DeflectStick(VirtualStick& stick, double deflectionX, double deflectionY) {
    stick.x = Deflect(deflectionX, kStickLeft, kStickCentreX, kStickRight);
    stick.y = Deflect(deflectionY, kStickTop, kStickCentreY, kStickBottom);
    stick.restX = stick.restY = 0;
}
