// The headless backend: no window, a virtual clock that Delay advances without
// sleeping, and inputs that the caller sets. Frames are byte-identical from run
// to run for the same seed and inputs.
#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/platform.h"

namespace {

constexpr int kKeyBufferSize = 64;

struct HeadlessState {
    bool keysDown[256];
    int32_t mouseX, mouseY, mouseButtons;
    int keyBufferCount;
    uint64_t elapsedMs;
    uint32_t seed;
    uint64_t presents;
    bool open;
    int pollsUntilKey;  // 0: no key scheduled
};

HeadlessState state = {};

}  // namespace

namespace backend {
void Open() {
    state.open = true;
}
void Close() {
    state.open = false;
}
void Present(const uint8_t*) {
    ++state.presents;
}
void VisiblePageWritten(const uint8_t*) {}
bool KeyDown(int virtualKey) {
    return virtualKey >= 0 && virtualKey < 256 && state.keysDown[virtualKey];
}
void MouseState(int32_t& x, int32_t& y, int32_t& buttons) {
    x = state.mouseX;
    y = state.mouseY;
    buttons = state.mouseButtons;
}
bool KeyPressed() {
    if (state.pollsUntilKey > 0 && --state.pollsUntilKey == 0) headless::TypeKey();
    return state.keyBufferCount > 0;
}
void FlushKeyBuffer() {
    state.keyBufferCount = 0;
}
void Delay(uint32_t milliseconds) {
    state.elapsedMs += milliseconds;
}
uint32_t TickCount() {
    return state.seed;
}
}  // namespace backend

namespace headless {
void SetSeed(uint32_t seed) {
    state.seed = seed;
}
void SetKey(int virtualKey, bool down) {
    if (virtualKey >= 0 && virtualKey < 256) state.keysDown[virtualKey] = down;
}
void SetMouse(int32_t x, int32_t y, int32_t buttons) {
    state.mouseX = x;
    state.mouseY = y;
    state.mouseButtons = buttons;
}
void TypeKey() {
    if (state.keyBufferCount < kKeyBufferSize) ++state.keyBufferCount;
}
const uint8_t* Page(int page) {
    return core::PageBytes(page >= 0 && page < kPageCount ? page : 0);
}
int ActivePage() {
    return core::ActivePage();
}
int VisualPage() {
    return core::VisualPage();
}
uint64_t ElapsedMs() {
    return state.elapsedMs;
}
void Reset() {
    state = {};
    core::ResetPages();
}
uint64_t PresentCount() {
    return state.presents;
}
int KeyBufferCount() {
    return state.keyBufferCount;
}
bool GraphOpen() {
    return state.open;
}
void TypeKeyAfterPolls(int polls) {
    state.pollsUntilKey = polls > 0 ? polls : 0;
}
}  // namespace headless
