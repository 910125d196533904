/*
 * Draws into an overlay's palette buffer, where kSeeThrough pixels leave the page visible, and
 * composes it with a page row by row when presenting; the builders clear, then draw boxes and
 * centred text.
 */
#include "platform/overlay.h"

#include <cstring>

#include "platform/font8x8.h"

void ClearOverlay(Overlay& overlay, bool dimPicture) {
    overlay.dimPicture = dimPicture;
    overlay.choicesTop = overlay.choicesBottom = 0;
    std::memset(overlay.pixels, kSeeThrough, sizeof(overlay.pixels));
}

void OverlayBox(Overlay& overlay, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour) {
    // A box wholly off screen leaves a start past its end after clamping, so nothing is drawn.
    if (x1 < 0) x1 = 0;
    if (y1 < 0) y1 = 0;
    if (x2 >= kScreenWidth) x2 = kScreenWidth - 1;
    if (y2 >= kScreenHeight) y2 = kScreenHeight - 1;
    for (int32_t y = y1; y <= y2; ++y) {
        for (int32_t x = x1; x <= x2; ++x)
            overlay.pixels[y * kScreenWidth + x] = colour;
    }
}

void OverlayText(Overlay& overlay, int32_t x, int32_t y, std::string_view text, uint8_t colour) {
    // Centres at 8 pixels a character: "PAUZA" at x 160 spans 140 to 179, rows y-4 to y+3; 64-bit
    // sums keep huge texts from overflowing.
    const int64_t left = x - 4 * static_cast<int64_t>(text.size());
    const int64_t top = y - 4;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto code = static_cast<unsigned char>(text[i]);
        // Codes past the font's 128 glyphs draw nothing but still take their 8 pixels.
        if (code >= 128) continue;
        for (int row = 0; row < 8; ++row) {
            for (int bit = 0; bit < 8; ++bit) {
                if ((kFontGlyphs[code][row] & (0x80 >> bit)) == 0) continue;
                const int64_t px = left + 8 * static_cast<int64_t>(i) + bit;
                const int64_t py = top + row;
                if (px >= 0 && px < kScreenWidth && py >= 0 && py < kScreenHeight) {
                    overlay.pixels[py * kScreenWidth + px] = colour;
                }
            }
        }
    }
}

void BuildPauseOverlay(Overlay& overlay, std::string_view word) {
    ClearOverlay(overlay, true);
    OverlayBox(overlay, 130, 92, 189, 107, Black);
    OverlayText(overlay, 160, 100, word, White);
}

void OverlayMessage(Overlay& overlay, std::string_view first, std::string_view second) {
    const size_t longest = first.size() > second.size() ? first.size() : second.size();
    // Half the box width: four pixels a character plus a margin; 39 characters give 160, a box
    // from 0 to 319, the whole screen width.
    const int32_t half = 4 * static_cast<int32_t>(longest < 39 ? longest : 39) + 4;
    // One line sits at row 190, two at 180 and 191; the box always ends at row 197.
    const int32_t top = second.empty() ? 182 : 172;
    OverlayBox(overlay, 160 - half, top, 159 + half, 197, Black);
    OverlayText(overlay, 160, top + 8, first, Yellow);
    if (!second.empty()) OverlayText(overlay, 160, top + 19, second, Yellow);
}

void ComposeRow(const uint8_t* pageRow, const uint8_t* overlayRow, bool dim,
                const uint32_t (&colours)[256], uint32_t* out) {
    for (int x = 0; x < kScreenWidth; ++x) {
        uint32_t argb = colours[pageRow[x]];
        // Halves each channel inside its own byte and restores full alpha: 0xFFFFFFFF becomes
        // 0xFF7F7F7F.
        if (dim) argb = 0xFF000000u | ((argb >> 1) & 0x007F7F7Fu);
        // Applied after dimming, so overlay pixels show at full brightness; a null row shows the
        // page alone.
        if (overlayRow != nullptr && overlayRow[x] != kSeeThrough) argb = colours[overlayRow[x]];
        out[x] = argb;
    }
}

void BuildColourTable(uint32_t (&colours)[256]) {
    for (int i = 0; i < 256; ++i) {
        const PaletteEntry& entry = PaletteColour(static_cast<uint8_t>(i));
        colours[i] = 0xFF000000u | (uint32_t{entry.red} << 16) | (uint32_t{entry.green} << 8) |
                     uint32_t{entry.blue};
    }
}
