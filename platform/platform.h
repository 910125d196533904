// The graphics, input, timing and random-number services the game calls,
// under their BGI and system names. The shared core (core.cpp) keeps the four
// 320x200 pages, the palette, the 8x8 font and the random generator; one
// backend, chosen at link time, supplies presentation, input and time
// (sdl_backend.cpp for the window, headless_backend.cpp for tests).
#pragma once

#include <cstdint>
#include <string_view>

#include "sound/sounds.h"

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;
constexpr int kPageCount = 4;

// The sixteen colours the game draws with: indices 0 to 15 of the palette.
enum Colour : uint8_t {
    Black = 0,
    Blue = 1,
    Green = 2,
    Cyan = 3,
    Red = 4,
    Magenta = 5,
    Brown = 6,
    LightGray = 7,
    DarkGray = 8,
    LightBlue = 9,
    LightGreen = 10,
    LightCyan = 11,
    LightRed = 12,
    LightMagenta = 13,
    Yellow = 14,
    White = 15,
};

// Virtual-key codes of the control map.
constexpr int kVkReturn = 0x0D;
constexpr int kVkEscape = 0x1B;
constexpr int kVkSpace = 0x20;
constexpr int kVkLeft = 0x25;
constexpr int kVkUp = 0x26;
constexpr int kVkRight = 0x27;
constexpr int kVkDown = 0x28;
constexpr int kVkA = 0x41;
constexpr int kVkC = 0x43;
constexpr int kVkE = 0x45;
constexpr int kVkH = 0x48;
constexpr int kVkS = 0x53;
constexpr int kVkW = 0x57;
constexpr int kVkRightControl = 0xA3;

// Graphics. Called by InitGame once; opens the 320x200 256-colour screen with
// four blank pages, page 0 drawn on and shown. The path names the stroke-font
// folder; there is no stroke font, so it is unused.
void InitGraph(int16_t driver, int16_t mode, std::string_view path);
void SetActivePage(int16_t page);                     // a page above 3 is ignored
void SetVisualPage(int16_t page);                     // shows the page; a page above 3 is ignored
void ClearDevice();                                   // fills the active page with colour 0
void PutPixel(int32_t x, int32_t y, uint8_t colour);  // dropped outside 0..319 x 0..199
// Columns x1 to x2 of row y, both included and in either order, in colour: the
// pixels PutPixel would write one by one, clipped the same way. For the raster
// routines' fills, which draw row by row.
void PutRun(int32_t x1, int32_t x2, int32_t y, uint8_t colour);
uint8_t GetPixel(int32_t x, int32_t y);                     // 0 outside the screen
void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2);  // current colour, clipped
void SetColor(uint8_t colour);
uint8_t GetColor();
int16_t GetMaxX();  // 319
void CloseGraph();  // closes the window; called once at shutdown

// Text in the built-in 8x8 font (there is no stroke font, so SetTextStyle
// leaves it in force).
void SetTextStyle(int16_t font, int16_t direction, int16_t size);
void SetTextJustify(int16_t horizontal, int16_t vertical);
void OutTextXY(int32_t x, int32_t y, std::string_view text);

// Input. GetAsyncKeyState is negative while the key is down.
int16_t GetAsyncKeyState(int virtualKey);
void GetMouseState(int32_t& x, int32_t& y, int32_t& buttons);  // window pixels, 640x400
bool KeyPressed();      // true while the keyboard buffer holds an unread key
void FlushKeyBuffer();  // empties the keyboard buffer

// Timing and chance.
void Delay(uint32_t milliseconds);
void Randomize();               // seeds the generator from the millisecond tick count
int32_t Random(int32_t range);  // uniform 0..range-1; 0 and no draw for range <= 0

// Sound. The game announces an event in the frame it happens and sets the
// rotor's voice once a frame; nothing comes back, so sound never changes the game.
void PlaySound(Sound sound);
void SetRotorSound(int16_t speed, int16_t health);

// The standard VGA default palette, 8 bits per channel.
struct PaletteEntry {
    uint8_t red, green, blue;
};
const PaletteEntry& PaletteColour(uint8_t index);
