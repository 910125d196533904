// The headless backend: no window, a virtual clock, inputs set by the caller,
// pages readable. Tests, tools and benchmarks link it in place of the window
// backend. Its inputs go through the same input layer as the window's and the
// browser's (platform/input.h), so what a test presses is what a player presses.
#pragma once

#include <cstdint>

#include "platform/keys.h"
#include "platform/session.h"

namespace headless {
void SetSeed(uint32_t seed);             // tick count that the next Randomize uses
void SetKey(int virtualKey, bool down);  // one of the game's keys goes down or up
void PressKey(Key key, bool down);       // any key goes down or up
// What GetMouseState reports: the desktop pointer with the classic mouse, else the
// stick put there.
void SetMouse(int32_t x, int32_t y, int32_t buttons);
void TypeKey();                 // puts one key into the buffer KeyPressed reads
void RequestStop();             // as the player's Escape while a demo is shown
const uint8_t* Page(int page);  // 320*200 colour bytes of a page, row by row
int ActivePage();
int VisualPage();
uint64_t ElapsedMs();  // total of all Delay calls

// Back to the state before the first game: pages blank, keys up and read as they
// are (classic keys and mouse), mouse at 0, 0 with no buttons, empty keyboard
// buffer, clock at 0, seed 0 and the clock seed, no overlay, nothing scheduled,
// nothing asked to quit.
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

// In every game from now on, the key goes down at the mouse poll of that frame
// (1 is a game's first) and stays down until the next InitGraph.
void PressKeyAtFrame(Key key, uint32_t frame);
void PressKeyAtFrame(int virtualKey, uint32_t frame);
// In every game from now on, the player asks to close the window during that frame.
void RequestCloseAtFrame(uint32_t frame);
// The key goes up once the frames' and the front end's pauses (Delay) have been
// called so many more times: a key held for a while (rewinding) that the player
// then lets go. Frames that ran silently (a seek) have no pause and no mouse poll
// that counts: "frame" above counts the frames shown.
void ReleaseKeyAfterDelays(Key key, uint32_t delays);

// Waiting for input (a paused game, the summary): after idleWaitsFirst waits in
// which nothing happens, a wait delivers the next of these key presses (down, then
// up at the next wait), in order. A wait with nothing left to deliver is the
// player closing the window.
void PressKeyAtNextWaits(Key key, uint32_t idleWaitsFirst = 0);
// The summary's choice, as the key that makes it: Enter, R or Escape.
void QueueMenuChoice(MenuChoice choice);
uint64_t WaitsForInput();  // waits since Reset
uint64_t StopShowingCalls();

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
// The sound itself: what the mixer makes of the announced sounds, at 48,000
// samples a second, muted as the session says. Renders the next sampleCount
// samples into out.
void RenderSound(float* out, int sampleCount);

// From now until the next Reset, the picture hash (FNV-1a of the page) of every
// presented page is kept in order, the first 65536 of them.
void LogPresentedPictures();
int PresentedPictureCount();
uint64_t PresentedPicture(int index);

const Overlay* ShownOverlay();  // the front end's overlay on display, or nullptr
bool PausedOverlayShown();      // the pause notice is composed over the picture
}  // namespace headless
