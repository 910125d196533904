// SDL's game controllers and plain joysticks. What each button does is the input
// layer's (input.cpp); a plain joystick without a controller mapping steers with
// axes 0 and 1, and its buttons 0 and 1 are the triggers (gun and missile).
#include "platform/sdl/sdl_gamepad.h"

#include "platform/input.h"
#include "platform/pad_deflection.h"

namespace {

using input::kMostPads;
using input::PadButton;

// One slot per open device, in use while controller or joystick is set. The slot's index is the
// pad number the input layer gets. stickX and stickY keep the last deflection sent, so that only
// changes are passed on.
struct Pad {
    SDL_JoystickID id;  // -1: free
    SDL_GameController* controller;
    SDL_Joystick* joystick;  // plain joysticks only
    double stickX, stickY;
};

// While enabled is false, HandleGamepadEvent claims no event, and every event goes on to the
// backend's own handling.
struct Pads {
    bool enabled;
    Pad pads[kMostPads];
};

Pads pads = {};

// Matches only slots in use. A cleared slot has id 0, which can be a real instance ID, so without
// the handle check a stale slot could match a device.
Pad* Find(SDL_JoystickID id) {
    for (Pad& pad : pads.pads) {
        if (pad.id == id && (pad.controller != nullptr || pad.joystick != nullptr)) return &pad;
    }
    return nullptr;
}

// Null when all kMostPads slots are taken; the new device is then not opened at all.
Pad* FreePad() {
    for (Pad& pad : pads.pads) {
        if (pad.controller == nullptr && pad.joystick == nullptr) return &pad;
    }
    return nullptr;
}

// The slot number, by pointer difference from the array's start; pad must be an element of
// pads.pads.
int SlotOf(const Pad& pad) {
    return static_cast<int>(&pad - pads.pads);
}

// The input layer's name of a controller's button; Count for one the game does not use.
PadButton ButtonOf(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::DpadLeft;
        default:
            return PadButton::Count;
    }
}

// The slot is cleared first. If opening fails, both handles stay null, so the slot counts as free
// again and Find never returns it.
void Attach(int deviceIndex) {
    Pad* pad = FreePad();
    if (pad == nullptr) return;
    *pad = {};
    if (SDL_IsGameController(deviceIndex)) {
        pad->controller = SDL_GameControllerOpen(deviceIndex);
        if (pad->controller == nullptr) return;
        // The instance ID comes from the controller's joystick, because later input and removal
        // events name the device by instance ID, not by device index.
        pad->id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad->controller));
    } else {
        pad->joystick = SDL_JoystickOpen(deviceIndex);
        if (pad->joystick == nullptr) return;
        pad->id = SDL_JoystickInstanceID(pad->joystick);
    }
}

// Unplugged mid-flight: whatever it held is let go, and the mouse has the stick.
void Detach(SDL_JoystickID id) {
    Pad* pad = Find(id);
    if (pad == nullptr) return;
    // The input layer is told while the slot's number is still valid, before the handles are
    // closed and the slot cleared.
    input::PadGone(SlotOf(*pad));
    if (pad->controller != nullptr) SDL_GameControllerClose(pad->controller);
    if (pad->joystick != nullptr) SDL_JoystickClose(pad->joystick);
    *pad = {};
}

// The stick's deflection sets the virtual stick, once it leaves the dead zone
// or comes back to rest.
void MoveStick(Pad& pad, bool vertical, int16_t raw) {
    // The deflection of the other axis stays as stored, so a move on one axis reports both values
    // together.
    double& axis = vertical ? pad.stickY : pad.stickX;
    const double before = axis;
    axis = StickDeflection(raw, Settings().padDeadZone);
    // A stick resting inside the dead zone reads 0 on every event, so its jitter sends nothing.
    if (axis == before) return;
    input::PadStick(SlotOf(pad), pad.stickX, pad.stickY);
}

bool HandleControllerEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERAXISMOTION: {
            Pad* pad = Find(event.caxis.which);
            // An event from a device not in a slot is still a pad's, so it is claimed and dropped.
            if (pad == nullptr) return true;
            const Uint8 axis = event.caxis.axis;
            if (axis == SDL_CONTROLLER_AXIS_LEFTX || axis == SDL_CONTROLLER_AXIS_LEFTY) {
                MoveStick(*pad, axis == SDL_CONTROLLER_AXIS_LEFTY, event.caxis.value);
            } else if (axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
                // The axis value, 0 to 32767, is scaled to 0 to 1. Every motion event reports the
                // button's state, changed or not.
                input::PadButtonChanged(SlotOf(*pad), PadButton::RightTrigger,
                                        event.caxis.value / 32767.0 >= kTriggerPressed);
            } else if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) {
                input::PadButtonChanged(SlotOf(*pad), PadButton::LeftTrigger,
                                        event.caxis.value / 32767.0 >= kTriggerPressed);
            }
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            Pad* pad = Find(event.cbutton.which);
            if (pad == nullptr) return true;
            input::PadButtonChanged(SlotOf(*pad), ButtonOf(event.cbutton.button),
                                    event.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        }
        default:
            return false;
    }
}

bool HandleJoystickEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_JOYAXISMOTION: {
            Pad* pad = Find(event.jaxis.which);
            // A controller also sends raw joystick events for its own joystick. Only slots opened
            // as plain joysticks take them, so nothing is reported twice.
            if (pad == nullptr || pad->joystick == nullptr) return true;  // a controller's own
            // Axis 0 steers across, axis 1 up and down; higher axes are ignored.
            if (event.jaxis.axis <= 1) {
                MoveStick(*pad, event.jaxis.axis == 1, event.jaxis.value);
            }
            return true;
        }
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP: {
            Pad* pad = Find(event.jbutton.which);
            if (pad == nullptr || pad->joystick == nullptr) return true;
            const bool down = event.type == SDL_JOYBUTTONDOWN;
            if (event.jbutton.button == 0) {
                input::PadButtonChanged(SlotOf(*pad), PadButton::RightTrigger, down);
            } else if (event.jbutton.button == 1) {
                input::PadButtonChanged(SlotOf(*pad), PadButton::LeftTrigger, down);
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

// The int16 range is lopsided, so each side gets its own divisor: -32768 / 32768 gives -1 and
// 32767 / 32767 gives 1, both ends reaching full travel.
double StickDeflection(int16_t raw, double deadZone) {
    return PadDeflection(raw < 0 ? raw / 32768.0 : raw / 32767.0, deadZone);
}

// If the subsystem fails to start, enabled drops to false and pads are ignored for the session.
void OpenGamepads(bool enabled) {
    pads = {};
    pads.enabled = enabled;
    if (!enabled) return;
    for (Pad& pad : pads.pads)
        pad.id = -1;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) pads.enabled = false;
}

void CloseGamepads() {
    if (!pads.enabled) return;
    // Each open pad goes through Detach, so the input layer hears that it is gone.
    for (Pad& pad : pads.pads) {
        if (pad.controller != nullptr || pad.joystick != nullptr) Detach(pad.id);
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    pads = {};
}

bool HandleGamepadEvent(const SDL_Event& event) {
    if (!pads.enabled) return false;
    switch (event.type) {
        case SDL_JOYDEVICEADDED:
            // A controller arrives as both; it is opened as the controller it is.
            if (!SDL_IsGameController(event.jdevice.which)) Attach(event.jdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEADDED:
            Attach(event.cdevice.which);
            return true;
        case SDL_JOYDEVICEREMOVED:
            Detach(event.jdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            Detach(event.cdevice.which);
            return true;
        default:
            break;
    }
    // Device events were claimed above. Any other event is tried as a controller's, then as a
    // plain joystick's, and false lets the backend handle it.
    return HandleControllerEvent(event) || HandleJoystickEvent(event);
}
