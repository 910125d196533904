// The page's side of the browser backend (web_library.js), reached from C++
// through these imports. Private to the browser build.
#pragma once

#include <cstdint>

// The kinds of work rotorfire_note_time measures.
constexpr int kTimeFrame = 0;      // a frame's work, from one frame pause to the next
constexpr int kTimePresent = 1;    // one picture composed and put on the canvas
constexpr int kTimeEndScreen = 2;  // an end screen's work between two turns of the browser

// The page's functions, in web_library.js.
extern "C" {
void rotorfire_page_open();  // finds the canvas, starts listening for sound's gesture
void rotorfire_present(const uint8_t* rgba);  // 320x200 RGBA bytes onto the canvas
void rotorfire_lock_pointer();                // asks for pointer lock on the canvas
void rotorfire_unlock_pointer();
double rotorfire_page_seed();  // ?seed=N, or -1
// For measurements: how long the game held the page, by kind of work.
void rotorfire_note_time(int kind, double milliseconds);
void rotorfire_summary_shown(int shown);  // shows or hides the "Fly again" button
void rotorfire_audio_pause(int paused);   // suspends or resumes Web Audio
// The quick slot of F5 and F9 in the page's storage: its size in bytes (-1 when
// empty), its bytes, and a new content (0 when the storage refuses it).
int rotorfire_slot_size();
void rotorfire_slot_read(uint8_t* bytes, int size);
int rotorfire_slot_write(const uint8_t* bytes, int size);
}
