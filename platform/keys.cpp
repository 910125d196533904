/*
 * Maps keys to browser names and back: letters, digits, F-keys and number-pad digits get names
 * built at compile time from their place in each contiguous range, the rest come from a table
 * searched in order, and the reverse lookup tries every key number against KeyName.
 */
#include "platform/keys.h"

namespace {

struct NamedKey {
    Key key;
    std::string_view name;
};

// Every key with a name; letters, digits, F-keys and the number pad's digits are
// named by rule below.
// clang-format off
constexpr NamedKey kNamedKeys[] = {
    {Key::Enter, "Enter"}, {Key::Escape, "Escape"}, {Key::Backspace, "Backspace"},
    {Key::Tab, "Tab"}, {Key::Space, "Space"}, {Key::Minus, "Minus"}, {Key::Equal, "Equal"},
    {Key::BracketLeft, "BracketLeft"}, {Key::BracketRight, "BracketRight"},
    {Key::Backslash, "Backslash"}, {Key::Semicolon, "Semicolon"}, {Key::Quote, "Quote"},
    {Key::Backquote, "Backquote"}, {Key::Comma, "Comma"}, {Key::Period, "Period"},
    {Key::Slash, "Slash"}, {Key::CapsLock, "CapsLock"}, {Key::PrintScreen, "PrintScreen"},
    {Key::ScrollLock, "ScrollLock"}, {Key::Pause, "Pause"}, {Key::Insert, "Insert"},
    {Key::Home, "Home"}, {Key::PageUp, "PageUp"}, {Key::Delete, "Delete"}, {Key::End, "End"},
    {Key::PageDown, "PageDown"}, {Key::ArrowRight, "ArrowRight"}, {Key::ArrowLeft, "ArrowLeft"},
    {Key::ArrowDown, "ArrowDown"}, {Key::ArrowUp, "ArrowUp"}, {Key::NumLock, "NumLock"},
    {Key::NumpadDivide, "NumpadDivide"}, {Key::NumpadMultiply, "NumpadMultiply"},
    {Key::NumpadSubtract, "NumpadSubtract"}, {Key::NumpadAdd, "NumpadAdd"},
    {Key::NumpadEnter, "NumpadEnter"}, {Key::NumpadDecimal, "NumpadDecimal"},
    {Key::IntlBackslash, "IntlBackslash"}, {Key::ContextMenu, "ContextMenu"},
    {Key::ControlLeft, "ControlLeft"}, {Key::ShiftLeft, "ShiftLeft"}, {Key::AltLeft, "AltLeft"},
    {Key::MetaLeft, "MetaLeft"}, {Key::ControlRight, "ControlRight"},
    {Key::ShiftRight, "ShiftRight"}, {Key::AltRight, "AltRight"}, {Key::MetaRight, "MetaRight"},
};
// clang-format on

// The names made by rule, built once: "KeyA", "Digit1", "F1", "Numpad1" ...
struct RuleNames {
    // Each row holds the longest name plus its terminator: "KeyA" 5, "Digit1" 7, "F12" 4,
    // "Numpad1" 8.
    char letters[26][5];
    char digits[10][7];
    char functions[12][4];
    char numpad[10][8];

    // Zero-initialised first, so every byte the loops leave alone is a terminator that ends the
    // name.
    constexpr RuleNames() : letters{}, digits{}, functions{}, numpad{} {
        for (int i = 0; i < 26; ++i) {
            letters[i][0] = 'K', letters[i][1] = 'e', letters[i][2] = 'y';
            letters[i][3] = static_cast<char>('A' + i);
        }
        const char* digit = "Digit";
        const char* pad = "Numpad";
        for (int i = 0; i < 10; ++i) {
            for (int c = 0; c < 5; ++c)
                digits[i][c] = digit[c];
            for (int c = 0; c < 6; ++c)
                numpad[i][c] = pad[c];
            // Digit1 .. Digit9, then Digit0, as the keys lie.
            digits[i][5] = numpad[i][6] = static_cast<char>('0' + (i + 1) % 10);
        }
        for (int i = 0; i < 12; ++i) {
            functions[i][0] = 'F';
            // F1 to F9 end at byte 2; for i from 9, '1' then '0' + (i - 9) gives F10, F11 and F12.
            functions[i][1] = static_cast<char>(i < 9 ? '1' + i : '1');
            functions[i][2] = static_cast<char>(i < 9 ? '\0' : '0' + (i - 9));
        }
    }
};

constexpr RuleNames kRuleNames;

int Offset(Key key, Key first) {
    return static_cast<int>(key) - static_cast<int>(first);
}

}  // namespace

std::string_view KeyName(Key key) {
    // Each range is contiguous in Key, so its offset indexes the built names; Digit0 and Numpad0
    // follow their 9, matching the rows' order: Digit0 (39) is row 9, "Digit0".
    if (key >= Key::A && key <= Key::Z) return kRuleNames.letters[Offset(key, Key::A)];
    if (key >= Key::Digit1 && key <= Key::Digit0)
        return kRuleNames.digits[Offset(key, Key::Digit1)];
    if (key >= Key::F1 && key <= Key::F12) return kRuleNames.functions[Offset(key, Key::F1)];
    if (key >= Key::Numpad1 && key <= Key::Numpad0)
        return kRuleNames.numpad[Offset(key, Key::Numpad1)];
    for (const NamedKey& named : kNamedKeys) {
        if (named.key == key) return named.name;
    }
    // Numbers without a name, such as 1 to 3, get an empty view.
    return {};
}

Key KeyFromName(std::string_view name) {
    // Checked first: every number without a name gives an empty view, so an empty name would
    // otherwise match number 1.
    if (name.empty()) return Key::None;
    // Starts past None and ends at 231, MetaRight; the lookup is linear over all 231 numbers.
    for (int number = 1; number < kKeyCount; ++number) {
        const Key key = static_cast<Key>(number);
        if (KeyName(key) == name) return key;
    }
    return Key::None;
}
