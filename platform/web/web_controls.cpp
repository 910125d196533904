// Touch controls and game controllers in the page.
//
// The touch controls are page elements (web_library.js); what they do arrives
// here as the keys the keyboard would press, looked up in the current bindings
// so that a rebound key moves with its button, and as the virtual stick's motion.
// The Gamepad API has no events for buttons and sticks: the pads are read at
// every turn the game gives the browser, and their changes go to the input layer
// as the window's pads do, through the same mapping (bindings.h) and dead zone.
#include "platform/web/web_controls.h"

#include <emscripten/emscripten.h>

#include "platform/input.h"
#include "platform/pad_deflection.h"
#include "platform/session.h"
#include "platform/virtual_stick.h"
#include "platform/web/web_page.h"

namespace {

using input::Action;
using input::PadButton;

// ---- Touch ------------------------------------------------------------------

// What each touch control presses: one of the game's keys, a front-end action, or
// a key by its place (the help's and the settings' keys). In the order of the
// page's data-control numbers (index.html).
struct TouchControl {
    int virtualKey;  // 0: none
    Action action;   // Action::Count: none
    Key key;         // Key::None: none
};

constexpr TouchControl kTouchControls[] = {
    {kVkRightControl, Action::Count, Key::None},  // 0 gun
    {kVkSpace, Action::Count, Key::None},         // 1 missile
    {kVkA, Action::Count, Key::None},             // 2 throttle up
    {kVkS, Action::Count, Key::None},             // 3 throttle down
    {kVkE, Action::Count, Key::None},             // 4 lock range up
    {kVkW, Action::Count, Key::None},             // 5 lock range down
    {kVkH, Action::Count, Key::None},             // 6 map
    {kVkC, Action::Count, Key::None},             // 7 cockpit frame
    {kVkReturn, Action::Count, Key::None},        // 8 god mode
    {0, Action::Pause, Key::None},                // 9 pause
    {kVkEscape, Action::Count, Key::None},        // 10 end the fight
    {0, Action::Rewind, Key::None},               // 11 rewind, held
    {0, Action::QuickSave, Key::None},            // 12
    {0, Action::QuickLoad, Key::None},            // 13
    {0, Action::Help, Key::None},                 // 14
    {0, Action::Settings, Key::None},             // 15
    {0, Action::Count, Key::ArrowUp},             // 16 on the help and settings screens
    {0, Action::Count, Key::ArrowDown},           // 17
    {0, Action::Count, Key::ArrowLeft},           // 18
    {0, Action::Count, Key::ArrowRight},          // 19
    {0, Action::Count, Key::Enter},               // 20
    {0, Action::Count, Key::Escape},              // 21
    {0, Action::Mute, Key::None},                 // 22
};
constexpr int kTouchControlCount = sizeof(kTouchControls) / sizeof(kTouchControls[0]);

Key FirstKey(const Key (&keys)[input::kKeysPerBinding]) {
    for (Key key : keys) {
        if (key != Key::None) return key;
    }
    return Key::None;
}

// The key the keyboard would press for a control now; None when it is unbound.
Key KeyOf(const TouchControl& control) {
    const input::Bindings& bindings = input::CurrentBindings();
    if (control.virtualKey != 0) {
        for (const input::GameKeyBinding& binding : bindings.gameKeys) {
            if (binding.virtualKey == control.virtualKey) return FirstKey(binding.keys);
        }
        return Key::None;
    }
    if (control.action != Action::Count) {
        return FirstKey(bindings.actions[static_cast<int>(control.action)].keys);
    }
    return control.key;
}

// The key each control pressed, so that the same key is let go whatever the
// bindings became meanwhile; the frames read when it was pressed, and whether it
// was let go before a frame read it (the game samples its keys once a frame).
struct TouchKeys {
    Key pressed[kTouchControlCount];
    uint32_t pressedAt[kTouchControlCount];
    bool releaseDue[kTouchControlCount];
    uint32_t framesRead;
};

TouchKeys touchKeys = {};

void Release(int control) {
    input::KeyUp(touchKeys.pressed[control]);
    touchKeys.pressed[control] = Key::None;
    touchKeys.releaseDue[control] = false;
}

// The classic mouse's pointer, which the stick moves when the game reads the pointer.
int32_t touchX = kStickCentreX;
int32_t touchY = kStickCentreY;

void CentreTouchStick() {
    touchX = kStickCentreX;
    touchY = kStickCentreY;
    if (Settings().classicMouse) {
        input::PointerAt(touchX, touchY);
    } else {
        input::StickAt(kStickCentreX, kStickCentreY);
    }
}

// ---- Pads -------------------------------------------------------------------

// A standard pad's buttons (the Gamepad API's standard layout), by index.
constexpr PadButton kStandardButtons[] = {
    PadButton::A,
    PadButton::B,
    PadButton::X,
    PadButton::Y,
    PadButton::LeftShoulder,
    PadButton::RightShoulder,
    PadButton::LeftTrigger,
    PadButton::RightTrigger,
    PadButton::Back,
    PadButton::Start,
    PadButton::Count,
    PadButton::Count,
    PadButton::DpadUp,
    PadButton::DpadDown,
    PadButton::DpadLeft,
};
constexpr int kStandardButtonCount = sizeof(kStandardButtons) / sizeof(kStandardButtons[0]);

struct Pad {
    bool present;
    double stickX, stickY;
    bool held[input::kPadButtonCount];
};

Pad pads[input::kMostPads] = {};

void SetButton(int index, Pad& pad, PadButton button, bool down) {
    const int number = static_cast<int>(button);
    if (pad.held[number] == down) return;
    pad.held[number] = down;
    input::PadButtonChanged(index, button, down);
}

// What the page read of one pad (web_page.h's kPad* layout).
void ReadPad(int index, const double (&reading)[kPadReadingSize]) {
    Pad& pad = pads[index];
    pad.present = true;
    const bool standard = reading[kPadStandard] != 0;
    const double* buttons = reading + kPadButtons;
    if (standard) {
        for (int i = 0; i < kStandardButtonCount; ++i) {
            if (kStandardButtons[i] == PadButton::Count) continue;
            SetButton(index, pad, kStandardButtons[i], buttons[i] >= kTriggerPressed);
        }
    } else {
        // A plain joystick: its first two buttons are the triggers, as in the window.
        SetButton(index, pad, PadButton::RightTrigger, buttons[0] >= kTriggerPressed);
        SetButton(index, pad, PadButton::LeftTrigger, buttons[1] >= kTriggerPressed);
    }
    const double deadZone = Settings().padDeadZone;
    const double x = PadDeflection(reading[kPadStickX], deadZone);
    const double y = PadDeflection(reading[kPadStickY], deadZone);
    if (x == pad.stickX && y == pad.stickY) return;
    pad.stickX = x;
    pad.stickY = y;
    input::PadStick(index, x, y);
}

}  // namespace

// A touch control pressed or let go.
// A tap shorter than a frame still reaches the game: its release waits for the
// next frame's read. Tapped again before that, it is let go and pressed anew (the
// help's and the settings' keys act on the press, with no frame in between).
extern "C" EMSCRIPTEN_KEEPALIVE void rotorfire_touch_control(int control, int down) {
    if (control < 0 || control >= kTouchControlCount) return;
    Key& pressed = touchKeys.pressed[control];
    if (down != 0) {
        if (pressed != Key::None && !touchKeys.releaseDue[control]) return;
        if (pressed != Key::None) Release(control);
        pressed = KeyOf(kTouchControls[control]);
        touchKeys.pressedAt[control] = touchKeys.framesRead;
        if (pressed != Key::None) input::KeyDown(pressed, false);
    } else if (pressed != Key::None) {
        if (touchKeys.pressedAt[control] == touchKeys.framesRead) {
            touchKeys.releaseDue[control] = true;
        } else {
            Release(control);
        }
    }
}

void FrameReadControls() {
    ++touchKeys.framesRead;
    for (int control = 0; control < kTouchControlCount; ++control) {
        if (touchKeys.releaseDue[control]) Release(control);
    }
}

// The touch stick: a thumb landed (phase 0), moved by so many window units
// (phase 1) or lifted (phase 2). The stick springs back to the neutral aim when
// the thumb lands and when it lifts; in between it moves as the captured mouse
// moves it, sensitivity and pitch included.
extern "C" EMSCRIPTEN_KEEPALIVE void rotorfire_touch_stick(int phase, int dx, int dy) {
    if (phase != 1) {
        CentreTouchStick();
        return;
    }
    if (!Settings().classicMouse) {
        input::StickMotion(dx, dy);
        return;
    }
    const auto within = [](int32_t value, int32_t low, int32_t high) {
        return value < low ? low : value > high ? high : value;
    };
    touchX = within(touchX + dx, kStickLeft, kStickRight);
    touchY = within(touchY + dy, kStickTop, kStickBottom);
    input::PointerAt(touchX, touchY);
}

void PollPads() {
    if (!Settings().gamepads) return;
    for (int index = 0; index < input::kMostPads; ++index) {
        double reading[kPadReadingSize] = {};
        if (rotorfire_read_pad(index, reading) != 0) {
            ReadPad(index, reading);
        } else if (pads[index].present) {
            // Unplugged: whatever it held is let go.
            input::PadGone(index);
            pads[index] = {};
        }
    }
}
