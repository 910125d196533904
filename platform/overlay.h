// Pictures over the game's picture that are never part of it: the pause notice,
// the summary after a game, the help and the settings, and short messages. An overlay is composed
// with the page on display only when the window is presented; the game's pages are never written.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.h"

constexpr uint8_t kSeeThrough = 0xFF;  // an overlay pixel that shows the picture under it

struct Overlay {
    bool dimPicture;  // the picture under it is shown at half brightness
    // The rows from choicesTop to choicesBottom (both 0: none) hold the lines of the
    // choices a host may offer as its own buttons, which then stand over them.
    int16_t choicesTop, choicesBottom;
    uint8_t pixels[kScreenWidth * kScreenHeight];  // palette colours, or kSeeThrough
};

// Makes the whole overlay see-through.
void ClearOverlay(Overlay& overlay, bool dimPicture);

// Text in the game's 8x8 font, centred on (x, y) like the game's own texts.
void OverlayText(Overlay& overlay, int32_t x, int32_t y, std::string_view text, uint8_t colour);

// A filled box from (x1, y1) to (x2, y2), both included, clipped to the screen.
void OverlayBox(Overlay& overlay, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour);

// The pause notice: the picture dimmed, the word ("PAUZA") in the middle.
void BuildPauseOverlay(Overlay& overlay, std::string_view word);

// A message of one or two lines in a black box at the bottom of the screen, over
// whatever the overlay holds.
void OverlayMessage(Overlay& overlay, std::string_view first, std::string_view second);

// Writes one row of the presented picture as ARGB8888: the page row through the
// palette, dimmed if the overlay says so, with the overlay's own pixels on top.
void ComposeRow(const uint8_t* pageRow, const uint8_t* overlayRow, bool dim,
                const uint32_t (&colours)[256], uint32_t* out);

// The palette as ARGB8888.
void BuildColourTable(uint32_t (&colours)[256]);
