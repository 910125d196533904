// The built-in 8x8 font, by character code (see tools/make_font.py).
#pragma once

#include <cstdint>

extern const uint8_t kFontGlyphs[128][8];
