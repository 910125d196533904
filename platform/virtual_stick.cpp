#include "platform/virtual_stick.h"

#include <cmath>

namespace {

int32_t Clamp(int64_t value, int32_t low, int32_t high) {
    return value < low ? low : value > high ? high : static_cast<int32_t>(value);
}

// The reach differs on the two sides of the centre, so each half scales alone.
int32_t Deflect(double deflection, int32_t low, int32_t centre, int32_t high) {
    if (!(deflection == deflection)) return centre;  // NaN
    const double d = deflection < -1.0 ? -1.0 : deflection > 1.0 ? 1.0 : deflection;
    const double reach = d < 0 ? centre - low : high - centre;
    return Clamp(centre + std::lround(d * reach), low, high);
}

}  // namespace

void CentreStick(VirtualStick& stick) {
    stick.x = kStickCentreX;
    stick.y = kStickCentreY;
}

void MoveStick(VirtualStick& stick, int32_t dx, int32_t dy) {
    stick.x = Clamp(int64_t{stick.x} + dx, kStickLeft, kStickRight);
    stick.y = Clamp(int64_t{stick.y} + dy, kStickTop, kStickBottom);
}

void DeflectStick(VirtualStick& stick, double deflectionX, double deflectionY) {
    stick.x = Deflect(deflectionX, kStickLeft, kStickCentreX, kStickRight);
    stick.y = Deflect(deflectionY, kStickTop, kStickCentreY, kStickBottom);
}
