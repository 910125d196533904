// The headless backend: no window, a virtual clock, inputs set by the caller,
// pages readable. Tests and benchmarks link it in place of the window backend.
#pragma once

#include <cstdint>

#include "platform/session.h"

namespace headless {
void SetSeed(uint32_t seed);                           // tick count that the next Randomize uses
void SetKey(int virtualKey, bool down);                // a key goes down or up
void SetMouse(int32_t x, int32_t y, int32_t buttons);  // what GetMouseState reports
void TypeKey();                 // puts one key into the buffer KeyPressed reads
void RequestStop();             // as the player's Escape while a demo is shown
const uint8_t* Page(int page);  // 320*200 colour bytes of a page, row by row
int ActivePage();
int VisualPage();
uint64_t ElapsedMs();  // total of all Delay calls

// Back to the state before InitGraph: pages blank, keys up and read as they are
// (classic), mouse at 0, 0 with no buttons, empty keyboard buffer, clock at 0,
// seed 0 and the clock seed, no overlay, no menu keys.
void Reset();
uint64_t PresentCount();  // SetVisualPage calls since Reset
// From now until the next Reset, every presented page is hashed: PresentedHash
// over all of them in order, GameHash over one game's (the game-th InitGraph's:
// 0, 1 ...). Off by default: hashing a page costs more than drawing a frame.
void HashPresentedPages();
uint64_t PresentedHash();
uint64_t GameHash(int game);
int GamesOpened();     // InitGraph calls since Reset
int KeyBufferCount();  // keys waiting in the keyboard buffer
bool GraphOpen();      // between InitGraph and CloseGraph
// A key arrives in the buffer once KeyPressed has been called this many more times.
void TypeKeyAfterPolls(int polls);

// The next Delay stands still for this many waits before it counts its time, as
// the window's does while the game is paused.
void PauseInNextDelay(int waits);
uint64_t PausedWaits();  // waits stood still since Reset

// In every game from now on, the key goes down at the mouse poll of that frame
// (1 is a game's first) and stays down until the next InitGraph.
void PressKeyAtFrame(int virtualKey, uint32_t frame);

// The sounds announced since Reset, in order, each with the number of pages
// presented before it (during frame n of a game, n - 1 plus the presents before
// the game; at most the first 4096).
struct SoundEvent {
    uint64_t presentsBefore;
    Sound sound;
};
int SoundEventCount();
SoundEvent SoundEventAt(int index);
// The rotor's last setting and how many times it was set.
void RotorSetting(int16_t& speed, int16_t& health, uint64_t& settings);

const Overlay* ShownOverlay();   // the overlay on display, or nullptr
void QueueMenuKey(MenuKey key);  // what the next WaitForMenuKey returns; Escape when none
}  // namespace headless
