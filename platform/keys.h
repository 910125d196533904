// Keys by their place on the keyboard, and the fourteen keys the game reads.
// A key is numbered as USB keyboards number it, which is also SDL's scancode;
// its name is the browser's KeyboardEvent.code. So a key means the same place
// on every layout, in the window and in the browser.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.h"

// clang-format off
enum class Key : uint16_t {
    None = 0,
    A = 4, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit1 = 30, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9, Digit0,
    Enter = 40, Escape, Backspace, Tab, Space, Minus, Equal, BracketLeft, BracketRight, Backslash,
    Semicolon = 51, Quote, Backquote, Comma, Period, Slash, CapsLock,
    F1 = 58, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    PrintScreen = 70, ScrollLock, Pause, Insert, Home, PageUp, Delete, End, PageDown,
    ArrowRight = 79, ArrowLeft, ArrowDown, ArrowUp,
    NumLock = 83, NumpadDivide, NumpadMultiply, NumpadSubtract, NumpadAdd, NumpadEnter,
    Numpad1 = 89, Numpad2, Numpad3, Numpad4, Numpad5, Numpad6, Numpad7, Numpad8, Numpad9,
    Numpad0, NumpadDecimal, IntlBackslash, ContextMenu,
    ControlLeft = 224, ShiftLeft, AltLeft, MetaLeft, ControlRight, ShiftRight, AltRight, MetaRight,
};
// clang-format on
constexpr int kKeyCount = 232;  // one past the highest key

// The key a number names (a scancode of SDL's), or None outside the range.
constexpr Key KeyFromNumber(int number) {
    return number > 0 && number < kKeyCount ? static_cast<Key>(number) : Key::None;
}

// The browser's name of a key ("KeyA", "Enter", "ArrowLeft" ...), "" for a key without one.
std::string_view KeyName(Key key);
// The key of a browser name, None for a name this list does not know.
Key KeyFromName(std::string_view name);

// The fourteen keys of the control map, in the order the game polls them: bit i of
// what a demo records of the keys is kGameKeys[i]. Each is read from its place on
// the keyboard; the Enter of the number pad counts as Enter too.
struct GameKey {
    int virtualKey;
    Key key;
};
constexpr int kGameKeyCount = 14;
// clang-format off
constexpr GameKey kGameKeys[kGameKeyCount] = {
    {kVkEscape, Key::Escape},
    {kVkReturn, Key::Enter},
    {kVkH, Key::H},
    {kVkC, Key::C},
    {kVkS, Key::S},
    {kVkA, Key::A},
    {kVkUp, Key::ArrowUp},
    {kVkDown, Key::ArrowDown},
    {kVkLeft, Key::ArrowLeft},
    {kVkRight, Key::ArrowRight},
    {kVkRightControl, Key::ControlRight},
    {kVkSpace, Key::Space},
    {kVkW, Key::W},
    {kVkE, Key::E},
};

// clang-format on

// The index in kGameKeys of a virtual-key code, or -1.
constexpr int GameKeyIndex(int virtualKey) {
    for (int i = 0; i < kGameKeyCount; ++i) {
        if (kGameKeys[i].virtualKey == virtualKey) return i;
    }
    return -1;
}

// Enter, H and C toggle something in the game: unless classic, one press is
// reported in one frame only.
constexpr bool IsToggleKey(int virtualKey) {
    return virtualKey == kVkReturn || virtualKey == kVkH || virtualKey == kVkC;
}
