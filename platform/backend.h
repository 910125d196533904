// The seam between the platform core and its backends (the window's, the
// browser's and the headless one). A backend translates its native events into
// the input layer's calls (input.h), presents pictures and keeps time. Private to
// platform/.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/overlay.h"
#include "platform/session.h"

namespace backend {
// Called by the core.
void Configure();  // the settings changed (Settings()), before the display opens
bool OpenDisplay(std::string& error);                // OpenDisplay
bool SeedAskedByHost(uint32_t& seed);                // SeedAskedByHost
void Open();                                         // InitGraph: a game starts
void Close();                                        // CloseGraph
void Present(const uint8_t* visualPage);             // SetVisualPage: show the page now
void VisiblePageWritten(const uint8_t* visualPage);  // the shown page changed; refresh soon
void EndScreenRunning(bool running);                 // SetEndScreenRunning
void PumpAtMousePoll();  // the frame's mouse poll: events up to now reach the input layer
void PumpWhileSilent();  // a silent frame's mouse poll (a seek): the window keeps answering
void PumpAtKeyPoll();    // KeyPressed
void PumpAtFlush();      // FlushKeyBuffer: keys already typed are emptied too
void Delay(uint32_t milliseconds);         // the frame's pause; ends early on a request to quit
void WaitForInput(uint32_t milliseconds);  // sleeps until an event arrives or the time is up
uint64_t NowMs();                          // a monotonic clock
uint32_t TickCount();                      // milliseconds, the seed of Randomize
void PictureChanged();                     // what is composed over the page changed: redraw
void StopShowing();                        // StopShowing
// The quick slot of F5 and F9 (ReadQuickSlot, WriteQuickSlot, QuickSlotName): a
// file in the window and the headless backend, the page's storage in the browser.
bool ReadQuickSlot(std::vector<uint8_t>& bytes, std::string& error);
bool WriteQuickSlot(const std::vector<uint8_t>& bytes, std::string& error);
std::string QuickSlotName();

// Called by the input layer.
void PauseChanged(bool paused);
void ToggleFullscreen();
void SaveScreenshot();
void PointerCaptureMayChange();  // the screen, the pause or the focus changed
}  // namespace backend

namespace core {
const uint8_t* PageBytes(int page);
int ActivePage();
int VisualPage();
void ResetPages();
// The overlay over the picture: the pause notice while paused, else the front
// end's, or nullptr.
const Overlay* OverlayOnDisplay();
const Overlay* FrontOverlay();
// Back to showing, with no overlay: as at the program's start.
void ResetSession();
// The window changed in the player's hands: the settings follow, to be remembered.
void NoteFullscreen(bool fullscreen);
void NoteWindowSize(int32_t width, int32_t height);
}  // namespace core
