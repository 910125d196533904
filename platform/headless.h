// The headless backend: no window, a virtual clock, inputs set by the caller,
// pages readable. Tests and benchmarks link it in place of the window backend.
#pragma once

#include <cstdint>

namespace headless {
void SetSeed(uint32_t seed);                           // tick count that the next Randomize uses
void SetKey(int virtualKey, bool down);                // what GetAsyncKeyState reports
void SetMouse(int32_t x, int32_t y, int32_t buttons);  // what GetMouseState reports
void TypeKey();                 // puts one key into the buffer KeyPressed reads
const uint8_t* Page(int page);  // 320*200 colour bytes of a page, row by row
int ActivePage();
int VisualPage();
uint64_t ElapsedMs();  // total of all Delay calls

// Back to the state before InitGraph: pages blank, keys up, mouse at 0, 0 with
// no buttons, empty keyboard buffer, clock at 0, seed 0.
void Reset();
uint64_t PresentCount();  // SetVisualPage calls since Reset
int KeyBufferCount();     // keys waiting in the keyboard buffer
bool GraphOpen();         // between InitGraph and CloseGraph
// A key arrives in the buffer once KeyPressed has been called this many more times.
void TypeKeyAfterPolls(int polls);
}  // namespace headless
