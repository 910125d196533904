// The page's side of the browser backend (web_library.js), reached from C++
// through these imports. Private to the browser build.
#pragma once

#include <cstdint>

// The kinds of work rotorfire_note_time measures.
constexpr int kTimeFrame = 0;      // a frame's work, from one frame pause to the next
constexpr int kTimePresent = 1;    // one picture composed and put on the canvas
constexpr int kTimeEndScreen = 2;  // an end screen's work between two turns of the browser

constexpr double kNoDemoAsked = -2;

// What rotorfire_read_pad writes of a pad: whether it has the standard layout,
// its left stick's travel (-1 to 1 each way, down positive) and its buttons'
// values (0 to 1; pressed counts as 1), by the Gamepad API's index.
constexpr int kPadStandard = 0;
constexpr int kPadStickX = 1;
constexpr int kPadStickY = 2;
constexpr int kPadButtons = 3;
constexpr int kPadButtonsRead = 17;
constexpr int kPadReadingSize = kPadButtons + kPadButtonsRead;

// The page's functions, in web_library.js.
extern "C" {
void rotorfire_page_open();  // finds the canvas, starts listening for sound's gesture
void rotorfire_present(const uint8_t* rgba);  // 320x200 RGBA bytes onto the canvas
void rotorfire_lock_pointer();                // asks for pointer lock on the canvas
void rotorfire_unlock_pointer();
double rotorfire_page_seed();  // ?seed=N, or -1
// ?demo=URL: the size of the demo the page fetched, kNoDemoAsked, or -1 when the
// fetch failed; then its bytes.
double rotorfire_page_demo_size();
void rotorfire_page_demo_copy(uint8_t* bytes);
// For measurements: how long the game held the page, by kind of work.
void rotorfire_note_time(int kind, double milliseconds);
// Shows or hides the summary's buttons, over the picture's rows top to bottom.
void rotorfire_summary_shown(int shown, int top, int bottom);
void rotorfire_audio_pause(int paused);  // suspends or resumes Web Audio
// The quick slot of F5 and F9 in the page's storage: its size in bytes (-1 when
// empty), its bytes, and a new content (0 when the storage refuses it).
int rotorfire_slot_size();
void rotorfire_slot_read(uint8_t* bytes, int size);
int rotorfire_slot_write(const uint8_t* bytes, int size);
// The demo the page was opened to show (?demo): its size in bytes (-1 when there
// is none), its bytes and its file's name (NUL-terminated within nameSize bytes).
int rotorfire_demo_size();
void rotorfire_demo_read(uint8_t* bytes, int size, char* name, int nameSize);
// An item of the page's storage: its size in UTF-8 bytes (kStorageMissing when
// there is none, kStorageClosed when the page may not use its storage), its text
// (NUL-terminated, within size bytes), and a new text (0 when refused).
constexpr int kStorageMissing = -1;
constexpr int kStorageClosed = -2;
int rotorfire_storage_size(const char* name);
void rotorfire_storage_read(const char* name, char* text, int size);
int rotorfire_storage_write(const char* name, const char* text);
// The pad at that index of navigator.getGamepads() into reading (kPadReadingSize
// numbers); 0 when there is none there.
int rotorfire_read_pad(int index, double* reading);
// The site the page came from (page_site.h): a text of it, its size in UTF-8 bytes
// (-1 when there is none), then the text (NUL-terminated within size bytes); name
// is the parameter's for kSiteParameter.
constexpr int kSiteOrigin = 0;  // "" for a page opened from a file
constexpr int kSiteParameter = 1;
constexpr int kSiteAnswerError = 2;  // of the POST's answer: why none came
constexpr int kSiteAnswerBody = 3;
constexpr int kSiteAnswerType = 4;   // Content-Type
constexpr int kSiteAnswerRetry = 5;  // Retry-After
int rotorfire_site_text_size(int which, const char* name);
void rotorfire_site_text(int which, const char* name, char* text, int size);
// POSTs size bytes to url in the background, giving up after timeoutMs; the status
// of its answer: -1 while awaited, 0 when none came.
void rotorfire_post_start(const char* url, const uint8_t* bytes, int size, double timeoutMs);
int rotorfire_post_status();
// The flight log's records, read from the page's database before the program
// started: their count (-1 when the page has no database for them; then the
// reason, NUL-terminated within size bytes), each one's id, format and sizes (its
// row's UTF-8 bytes, its demo's), and its row and demo. Release lets the page
// drop its copies.
int rotorfire_flights_count();
void rotorfire_flights_problem(char* text, int size);
void rotorfire_flights_record(int index, double* idFormatRowDemo);
void rotorfire_flights_copy(int index, char* row, int rowSize, uint8_t* demo);
void rotorfire_flights_release();
// Starts writing one record in a transaction of its own; 0 when there is no database.
int rotorfire_flights_write(double id, int format, const char* row, const uint8_t* demo,
                            int demoSize);
}
