// What every backend's game controllers share before the input layer maps their
// buttons (bindings.h): how far a stick is deflected, past its dead zone, and how
// far a trigger is pulled before it counts as pressed.
#pragma once

// A trigger pulled about halfway fires (16000 of the window's 32767).
constexpr double kTriggerPressed = 16000.0 / 32767.0;

// The stick's deflection, -1 to 1, from its travel from the centre (-1 to 1), with
// a dead zone around the centre (a share of the travel, 0 to 0.9) so that a resting
// stick reads exactly 0; the travel beyond the dead zone spans the whole reach.
double PadDeflection(double travel, double deadZone);
