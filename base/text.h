// Length-prefixed text buffers of at most 255 characters, filled in place
// so that no frame allocates.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

struct Text {
    uint8_t length = 0;
    char chars[255] = {};
};

inline std::string_view AsStringView(const Text& text) {
    return {text.chars, text.length};
}

// Appends what fits; anything past 255 characters is dropped.
inline void AppendText(Text& text, std::string_view more) {
    size_t room = sizeof(text.chars) - text.length;
    size_t count = more.size() < room ? more.size() : room;
    if (count > 0) std::memcpy(text.chars + text.length, more.data(), count);
    text.length = static_cast<uint8_t>(text.length + count);
}

inline void SetText(Text& text, std::string_view value) {
    text.length = 0;
    AppendText(text, value);
}
