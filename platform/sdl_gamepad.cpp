// A game controller: the left stick steers, the right trigger or A fires the
// gun, the left trigger or B the missile, the shoulder buttons set the throttle,
// the D-pad's up and down the lock range, Y the map, X the cockpit frame, Back
// god mode and Start pauses. A plain joystick without a controller mapping
// steers with axes 0 and 1 and fires with buttons 0 (gun) and 1 (missile).
#include "platform/sdl_gamepad.h"

#include "platform/platform.h"

namespace {

constexpr int kMostPads = 4;
constexpr double kDeadZone = 0.12;          // of full travel: a resting stick's drift
constexpr int16_t kTriggerPressed = 16000;  // of 32767: a trigger pulled halfway fires

struct Pad {
    SDL_JoystickID id;  // -1: free
    SDL_GameController* controller;
    SDL_Joystick* joystick;  // plain joysticks only
    double stickX, stickY;
    bool rightTrigger, leftTrigger;  // or a plain joystick's buttons 0 and 1
    bool held[256];                  // virtual keys held through this pad
};

struct Pads {
    bool enabled;
    Pad pads[kMostPads];
};

Pads pads = {};

Pad* Find(SDL_JoystickID id) {
    for (Pad& pad : pads.pads) {
        if (pad.id == id && (pad.controller != nullptr || pad.joystick != nullptr)) return &pad;
    }
    return nullptr;
}

Pad* FreePad() {
    for (Pad& pad : pads.pads) {
        if (pad.controller == nullptr && pad.joystick == nullptr) return &pad;
    }
    return nullptr;
}

int KeyOfButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return kVkRightControl;
        case SDL_CONTROLLER_BUTTON_B:
            return kVkSpace;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return kVkA;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return kVkS;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return kVkE;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return kVkW;
        case SDL_CONTROLLER_BUTTON_Y:
            return kVkH;
        case SDL_CONTROLLER_BUTTON_X:
            return kVkC;
        case SDL_CONTROLLER_BUTTON_BACK:
            return kVkReturn;
        default:
            return 0;
    }
}

void SetHeld(Pad& pad, int virtualKey, bool down, KeyPresses& keys) {
    if (virtualKey == 0 || pad.held[virtualKey] == down) return;
    pad.held[virtualKey] = down;
    if (IsToggleKey(virtualKey)) {
        if (down) {
            NoteKeyDown(keys, virtualKey);
        } else {
            NoteKeyUp(keys, virtualKey);
        }
    }
}

void Attach(int deviceIndex) {
    Pad* pad = FreePad();
    if (pad == nullptr) return;
    *pad = {};
    if (SDL_IsGameController(deviceIndex)) {
        pad->controller = SDL_GameControllerOpen(deviceIndex);
        if (pad->controller == nullptr) return;
        pad->id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad->controller));
    } else {
        pad->joystick = SDL_JoystickOpen(deviceIndex);
        if (pad->joystick == nullptr) return;
        pad->id = SDL_JoystickInstanceID(pad->joystick);
    }
}

// Unplugged mid-flight: whatever it held is let go, and the mouse has the stick.
void Detach(SDL_JoystickID id, KeyPresses& keys) {
    Pad* pad = Find(id);
    if (pad == nullptr) return;
    for (int key = 0; key < 256; ++key)
        SetHeld(*pad, key, false, keys);
    if (pad->controller != nullptr) SDL_GameControllerClose(pad->controller);
    if (pad->joystick != nullptr) SDL_JoystickClose(pad->joystick);
    *pad = {};
}

// The stick's deflection sets the virtual stick, once it leaves the dead zone
// or comes back to rest.
void MoveStick(Pad& pad, bool vertical, int16_t raw, VirtualStick& stick, bool& stickMoved) {
    double& axis = vertical ? pad.stickY : pad.stickX;
    const double before = axis;
    axis = StickDeflection(raw);
    if (axis == before) return;
    DeflectStick(stick, pad.stickX, pad.stickY);
    stickMoved = true;
}

bool HandleControllerEvent(const SDL_Event& event, KeyPresses& keys, VirtualStick& stick,
                           bool& stickMoved, bool& pausePressed) {
    switch (event.type) {
        case SDL_CONTROLLERAXISMOTION: {
            Pad* pad = Find(event.caxis.which);
            if (pad == nullptr) return true;
            const Uint8 axis = event.caxis.axis;
            if (axis == SDL_CONTROLLER_AXIS_LEFTX || axis == SDL_CONTROLLER_AXIS_LEFTY) {
                MoveStick(*pad, axis == SDL_CONTROLLER_AXIS_LEFTY, event.caxis.value, stick,
                          stickMoved);
            } else if (axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
                pad->rightTrigger = event.caxis.value >= kTriggerPressed;
            } else if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) {
                pad->leftTrigger = event.caxis.value >= kTriggerPressed;
            }
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            Pad* pad = Find(event.cbutton.which);
            if (pad == nullptr) return true;
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            if (event.cbutton.button == SDL_CONTROLLER_BUTTON_START) {
                if (down) pausePressed = true;
                return true;
            }
            SetHeld(*pad, KeyOfButton(event.cbutton.button), down, keys);
            return true;
        }
        default:
            return false;
    }
}

bool HandleJoystickEvent(const SDL_Event& event, VirtualStick& stick, bool& stickMoved) {
    switch (event.type) {
        case SDL_JOYAXISMOTION: {
            Pad* pad = Find(event.jaxis.which);
            if (pad == nullptr || pad->joystick == nullptr) return true;  // a controller's own
            if (event.jaxis.axis <= 1) {
                MoveStick(*pad, event.jaxis.axis == 1, event.jaxis.value, stick, stickMoved);
            }
            return true;
        }
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP: {
            Pad* pad = Find(event.jbutton.which);
            if (pad == nullptr || pad->joystick == nullptr) return true;
            const bool down = event.type == SDL_JOYBUTTONDOWN;
            if (event.jbutton.button == 0) pad->rightTrigger = down;
            if (event.jbutton.button == 1) pad->leftTrigger = down;
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

double StickDeflection(int16_t raw) {
    const double travel = raw < 0 ? raw / 32768.0 : raw / 32767.0;
    if (travel > -kDeadZone && travel < kDeadZone) return 0.0;
    // The travel beyond the dead zone spans the whole reach.
    const double beyond = (travel < 0 ? travel + kDeadZone : travel - kDeadZone);
    return beyond / (1.0 - kDeadZone);
}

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
    KeyPresses ignored = {};
    for (Pad& pad : pads.pads) {
        if (pad.controller != nullptr || pad.joystick != nullptr) Detach(pad.id, ignored);
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    pads = {};
}

bool HandleGamepadEvent(const SDL_Event& event, KeyPresses& keys, VirtualStick& stick,
                        bool& stickMoved, bool& pausePressed) {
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
            Detach(event.jdevice.which, keys);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            Detach(event.cdevice.which, keys);
            return true;
        default:
            break;
    }
    return HandleControllerEvent(event, keys, stick, stickMoved, pausePressed) ||
           HandleJoystickEvent(event, stick, stickMoved);
}

bool GamepadKeyDown(int virtualKey) {
    if (!pads.enabled || virtualKey < 0 || virtualKey >= 256) return false;
    for (const Pad& pad : pads.pads) {
        if (pad.controller == nullptr && pad.joystick == nullptr) continue;
        if (pad.held[virtualKey]) return true;
        if (virtualKey == kVkRightControl && pad.rightTrigger) return true;
        if (virtualKey == kVkSpace && pad.leftTrigger) return true;
    }
    return false;
}
