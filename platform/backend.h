// The seam between the platform core and its backends. Private to platform/.
#pragma once

#include <cstdint>

#include "platform/session.h"

namespace backend {
void Configure(const SessionSettings& settings);  // before the first Open
void Open();   // InitGraph: open the screen (or exit with a message); again for the next game
void Close();  // CloseGraph
void Present(const uint8_t* visualPage);             // SetVisualPage: show the page now
void VisiblePageWritten(const uint8_t* visualPage);  // the shown page changed; refresh soon
void EndScreenRunning(bool running);                 // SetEndScreenRunning
bool KeyDown(int virtualKey);
void MouseState(int32_t& x, int32_t& y, int32_t& buttons);
bool KeyPressed();
void FlushKeyBuffer();
uint32_t TypedKeyCount();  // keys that ever entered the keyboard buffer, for the input tape
bool StopRequested();      // Escape was pressed since the last call
void Delay(uint32_t milliseconds);  // also where a paused game stands still
uint32_t TickCount();               // milliseconds, the seed of Randomize
void ShowOverlay(const Overlay* overlay);
void PlaySound(Sound sound);
void SetRotorSound(int16_t speed, int16_t health);
MenuKey WaitForMenuKey();
}  // namespace backend

namespace core {
const uint8_t* PageBytes(int page);
int ActivePage();
int VisualPage();
void ResetPages();
}  // namespace core
