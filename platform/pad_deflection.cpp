/*
 * Maps stick travel to deflection past a clamped dead zone, rescaled to full reach.
 */
#include "platform/pad_deflection.h"

double PadDeflection(double travel, double deadZone) {
    const double zone = deadZone < 0.0 ? 0.0 : deadZone > 0.9 ? 0.9 : deadZone;
    const double within = travel < -1.0 ? -1.0 : travel > 1.0 ? 1.0 : travel;
    if (within > -zone && within < zone) return 0.0;
    const double beyond = (within < 0 ? within + zone : within - zone);
    // Travel 0.6, zone 0.2: 0.4 / 0.8 = 0.5.
    return beyond / (1.0 - zone);
}
