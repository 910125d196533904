// The browser backend: the page on display drawn on a 320x200 canvas that the
// page scales, the keys and the mouse from the page's events, real time, and
// the sound through Web Audio (web_sound.cpp).
//
// The game keeps its blocking frame loop. The browser gets control back only
// where the game sleeps: in Delay, between two frames, and under the end
// screens' writes to the page on display, which the front end announces
// (SetEndScreenRunning); never in the middle of a frame's drawing. Each sleep is
// an Asyncify unwind and rewind of the functions that can reach YieldToBrowser,
// which the linker instruments (web.cmake).
//
// The page's events arrive while the game sleeps and only change the state
// below; the game reads it at its own polls. What the player gets beyond the
// game's own reads, as in the window: one press, one toggle for Enter, H and C;
// the mouse as a stick under pointer lock; P, Pause, a hidden tab or a lost
// focus pause the game inside its frame pause; R recentres the stick; M mutes.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstring>

#include "platform/backend.h"
#include "platform/key_presses.h"
#include "platform/overlay.h"
#include "platform/platform.h"
#include "platform/virtual_stick.h"
#include "platform/web/web_page.h"
#include "platform/web/web_sound.h"

namespace {

constexpr const char* kCanvas = "#screen";
constexpr int kMouseWidth = 2 * kScreenWidth;  // window units the game reads
constexpr int kMouseHeight = 2 * kScreenHeight;
constexpr double kEndScreenYieldMs = 12;  // the end screens give the browser a turn this often
constexpr uint32_t kPausedSliceMs = 200;  // a paused game wakes this often
constexpr int kKeyBufferSize = 64;
// Writes to the page on display come one pixel at a time; look at the clock
// only every so many of them.
constexpr uint32_t kWritesPerClockCheck = 32;

struct Browser {
    SessionSettings settings;
    uint32_t colours[256];  // RGBA bytes of each palette index, in memory order
    uint32_t picture[kScreenWidth * kScreenHeight];  // what the canvas gets
    const uint8_t* shownPage;                        // the page last presented
    const Overlay* frontOverlay;                     // the front end's, e.g. the summary
    Overlay pauseOverlay;
    bool listening;  // the page's events reach the handlers below
    bool playing;    // a game runs: its keys are kept from the page
    bool paused;
    bool endScreenRunning;
    bool pendingWrite;  // the page on display changed since the last present
    uint32_t writesSinceCheck;
    double lastYieldMs;
    double lastDelayEndMs;  // 0 before the first frame
    VirtualStick stick;     // what GetMouseState reports, in window units
    bool pointerLocked;
    bool lockRefused;      // the browser will not lock the pointer: clicks just fire
    bool lockBeforePause;  // resuming asks for the lock again
    int32_t mouseButtons;
    KeyPresses keys;
    int keyBufferCount;
    uint32_t typedKeys;  // keys that ever entered the buffer
    bool stopRequested;  // Escape was pressed: a demo being shown stops
};

Browser browser = {};

// ---- The picture ------------------------------------------------------------

// The palette as the canvas's RGBA bytes: red in the lowest byte of a
// little-endian word. ComposeRow's dimming treats the three channels alike.
void BuildCanvasColours() {
    for (int i = 0; i < 256; ++i) {
        const PaletteEntry& entry = PaletteColour(static_cast<uint8_t>(i));
        browser.colours[i] = 0xFF000000u | (uint32_t{entry.blue} << 16) |
                             (uint32_t{entry.green} << 8) | uint32_t{entry.red};
    }
}

const Overlay* CurrentOverlay() {
    return browser.paused ? &browser.pauseOverlay : browser.frontOverlay;
}

void Draw(const uint8_t* page) {
    const double start = emscripten_get_now();
    const Overlay* overlay = CurrentOverlay();
    for (int y = 0; y < kScreenHeight; ++y) {
        const uint8_t* overlayRow =
            overlay != nullptr ? overlay->pixels + y * kScreenWidth : nullptr;
        ComposeRow(page + y * kScreenWidth, overlayRow, overlay != nullptr && overlay->dimPicture,
                   browser.colours, browser.picture + y * kScreenWidth);
    }
    rotorfire_present(reinterpret_cast<const uint8_t*>(browser.picture));
    browser.shownPage = page;
    browser.pendingWrite = false;
    rotorfire_note_time(kTimePresent, emscripten_get_now() - start);
}

void Redraw() {
    if (browser.shownPage != nullptr) Draw(browser.shownPage);
}

// ---- Handing control to the browser -----------------------------------------

// The only sleep of the game: the page runs its events, timers and rendering
// meanwhile.
void YieldToBrowser(uint32_t milliseconds) {
    if (browser.endScreenRunning) {
        rotorfire_note_time(kTimeEndScreen, emscripten_get_now() - browser.lastYieldMs);
    }
    emscripten_sleep(milliseconds);
    browser.lastYieldMs = emscripten_get_now();
}

// Under the end screens: shows what they drew and lets the page breathe once
// the interval is up.
void YieldIfDue() {
    if (!browser.endScreenRunning) return;
    if (++browser.writesSinceCheck < kWritesPerClockCheck) return;
    browser.writesSinceCheck = 0;
    if (emscripten_get_now() - browser.lastYieldMs < kEndScreenYieldMs) return;
    if (browser.pendingWrite) Draw(browser.shownPage);
    YieldToBrowser(0);
}

// ---- The mouse --------------------------------------------------------------

// A position on the canvas, in CSS pixels, in the game's window units.
int32_t ToUnits(long position, double extent, int32_t units) {
    if (extent <= 0) return 0;
    const double scaled = static_cast<double>(position) * units / extent;
    return scaled < 0 ? 0 : scaled >= units ? units - 1 : static_cast<int32_t>(scaled);
}

int32_t ButtonBit(unsigned short button) {
    switch (button) {
        case 0:
            return 1;
        case 2:
            return 2;
        case 1:
            return 4;
        default:
            return 0;
    }
}

bool CanLockPointer() {
    return browser.playing && !browser.paused && !browser.endScreenRunning &&
           !browser.lockRefused && !browser.settings.classicMouse;
}

// Under pointer lock the stick moves with the mouse's motion whatever the
// canvas's size; without it, the pointer's place on the canvas is the stick.
EM_BOOL OnMouseMove(int, const EmscriptenMouseEvent* event, void*) {
    if (browser.pointerLocked) {
        MoveStick(browser.stick, static_cast<int32_t>(event->movementX),
                  static_cast<int32_t>(event->movementY));
        return EM_TRUE;
    }
    double width = 0, height = 0;
    emscripten_get_element_css_size(kCanvas, &width, &height);
    browser.stick.x = ToUnits(event->targetX, width, kMouseWidth);
    browser.stick.y = ToUnits(event->targetY, height, kMouseHeight);
    return EM_FALSE;
}

// A click on the canvas asks for the lock; that click only captures the mouse.
EM_BOOL OnMouseDown(int, const EmscriptenMouseEvent* event, void*) {
    if (!browser.playing) return EM_FALSE;
    if (!browser.pointerLocked && CanLockPointer()) {
        rotorfire_lock_pointer();
        return EM_TRUE;
    }
    browser.mouseButtons |= ButtonBit(event->button);
    return EM_TRUE;
}

EM_BOOL OnMouseUp(int, const EmscriptenMouseEvent* event, void*) {
    browser.mouseButtons &= ~ButtonBit(event->button);
    return EM_FALSE;
}

EM_BOOL OnPointerLockChange(int, const EmscriptenPointerlockChangeEvent* event, void*) {
    const bool locked = event->isActive != 0;
    // The stick goes on from where the pointer left it, inside the aim's reach.
    if (locked && !browser.pointerLocked) MoveStick(browser.stick, 0, 0);
    browser.pointerLocked = locked;
    return EM_FALSE;
}

EM_BOOL OnPointerLockError(int, const void*, void*) {
    browser.lockRefused = true;
    return EM_FALSE;
}

// ---- Keys -------------------------------------------------------------------

struct KeyCode {
    const char* code;  // KeyboardEvent.code: where the key is, whatever the layout
    int virtualKey;
};

constexpr KeyCode kGameKeys[] = {
    {"Escape", kVkEscape},    {"Enter", kVkReturn},   {"NumpadEnter", kVkReturn},
    {"Space", kVkSpace},      {"ArrowLeft", kVkLeft}, {"ArrowUp", kVkUp},
    {"ArrowRight", kVkRight}, {"ArrowDown", kVkDown}, {"KeyA", kVkA},
    {"KeyC", kVkC},           {"KeyE", kVkE},         {"KeyH", kVkH},
    {"KeyS", kVkS},           {"KeyW", kVkW},         {"ControlRight", kVkRightControl},
};

// The virtual-key code of a game key, or 0.
int VirtualKeyOf(const char* code) {
    for (const KeyCode& key : kGameKeys) {
        if (std::strcmp(key.code, code) == 0) return key.virtualKey;
    }
    return 0;
}

bool StartsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The front end's own keys: they steer the program, not the game.
bool IsFrontEndKey(const char* code) {
    return std::strcmp(code, "KeyP") == 0 || std::strcmp(code, "Pause") == 0 ||
           std::strcmp(code, "KeyR") == 0 || std::strcmp(code, "KeyM") == 0;
}

// The keys that a console keyboard buffer receives: letters, digits, arrows,
// Space, Enter and Escape.
bool BufferedKey(const char* code) {
    if (IsFrontEndKey(code)) return false;
    return (StartsWith(code, "Key") && std::strlen(code) == 4) || StartsWith(code, "Digit") ||
           (StartsWith(code, "Numpad") && std::strlen(code) == 7) || StartsWith(code, "Arrow") ||
           std::strcmp(code, "Space") == 0 || std::strcmp(code, "Enter") == 0 ||
           std::strcmp(code, "NumpadEnter") == 0 || std::strcmp(code, "Escape") == 0;
}

void SetPaused(bool paused) {
    if (browser.paused == paused) return;
    browser.paused = paused;
    PauseSound(paused);
    if (paused) {
        // The player may want the pointer back while away.
        browser.lockBeforePause = browser.pointerLocked;
        if (browser.pointerLocked) rotorfire_unlock_pointer();
    } else if (browser.lockBeforePause && CanLockPointer()) {
        rotorfire_lock_pointer();
    }
    Redraw();
}

// The summary has its own keys and the end screens none: a pause there would
// only hide them.
bool CanPause() {
    return browser.playing && browser.frontOverlay == nullptr && !browser.endScreenRunning;
}

void HandleFrontEndKey(const char* code) {
    if (std::strcmp(code, "KeyP") == 0 || std::strcmp(code, "Pause") == 0) {
        if (CanPause()) SetPaused(!browser.paused);
    } else if (std::strcmp(code, "KeyR") == 0) {
        if (!browser.settings.classicMouse) CentreStick(browser.stick);
    } else if (std::strcmp(code, "KeyM") == 0) {
        ToggleMute();
    }
}

// Keys the game or the front end uses keep the browser's own meaning (scrolling,
// finding, clicking a focused button) out while a game runs. Shortcuts with Alt
// or the system key stay the browser's.
EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
    if (!browser.playing || event->altKey || event->metaKey) return EM_FALSE;
    const char* code = event->code;
    // Held keys repeat into the buffer, as a console keyboard does.
    if (BufferedKey(code)) {
        ++browser.typedKeys;
        if (browser.keyBufferCount < kKeyBufferSize) ++browser.keyBufferCount;
    }
    const int virtualKey = VirtualKeyOf(code);
    const bool ours = virtualKey != 0 || IsFrontEndKey(code);
    if (event->repeat) return ours ? EM_TRUE : EM_FALSE;
    if (virtualKey == kVkEscape) browser.stopRequested = true;
    if (IsFrontEndKey(code)) {
        HandleFrontEndKey(code);
    } else if (virtualKey != 0) {
        NoteKeyDown(browser.keys, virtualKey);
    }
    return ours ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnKeyUp(int, const EmscriptenKeyboardEvent* event, void*) {
    const int virtualKey = VirtualKeyOf(event->code);
    if (virtualKey != 0) NoteKeyUp(browser.keys, virtualKey);
    return browser.playing && virtualKey != 0 ? EM_TRUE : EM_FALSE;
}

// ---- The page ---------------------------------------------------------------

// It reads no keys unfocused: flying on would be flying blind.
void LoseFocus() {
    browser.mouseButtons = 0;
    ResetKeyPresses(browser.keys);
    if (CanPause()) SetPaused(true);
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*) {
    LoseFocus();
    return EM_FALSE;
}

EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (event->hidden) LoseFocus();
    return EM_FALSE;
}

void Listen() {
    if (browser.listening) return;
    browser.listening = true;
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    const char* document = EMSCRIPTEN_EVENT_TARGET_DOCUMENT;
    emscripten_set_keydown_callback(window, nullptr, EM_TRUE, OnKeyDown);
    emscripten_set_keyup_callback(window, nullptr, EM_TRUE, OnKeyUp);
    emscripten_set_mousemove_callback(kCanvas, nullptr, EM_TRUE, OnMouseMove);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, OnMouseDown);
    emscripten_set_mouseup_callback(window, nullptr, EM_TRUE, OnMouseUp);
    emscripten_set_pointerlockchange_callback(document, nullptr, EM_TRUE, OnPointerLockChange);
    emscripten_set_pointerlockerror_callback(document, nullptr, EM_TRUE, OnPointerLockError);
    emscripten_set_blur_callback(window, nullptr, EM_TRUE, OnBlur);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, OnVisibilityChange);
}

void ResetGameInput() {
    browser.mouseButtons = 0;
    browser.keyBufferCount = 0;
    ResetKeyPresses(browser.keys);
    CentreStick(browser.stick);
    if (browser.paused) PauseSound(false);
    browser.paused = false;
}

}  // namespace

bool SeedAskedByPage(uint32_t& seed) {
    const double asked = rotorfire_page_seed();
    if (asked < 0) return false;
    seed = static_cast<uint32_t>(asked);
    return true;
}

void OfferFlyAgain(uint32_t seed) {
    browser.playing = false;
    if (browser.pointerLocked) rotorfire_unlock_pointer();
    rotorfire_game_over(seed);
}

namespace backend {

void Configure(const SessionSettings& settings) {
    browser.settings = settings;
    browser.keys.classic = settings.classicKeys;
    ConfigureSound(settings);
}

void Open() {
    if (!browser.listening) {
        rotorfire_page_open();
        BuildCanvasColours();
        BuildPauseOverlay(browser.pauseOverlay);
        Listen();
    }
    browser.frontOverlay = nullptr;
    browser.playing = true;
    browser.lastDelayEndMs = 0;
    ResetGameInput();
    // A page opened in a tab behind others waits there until the player comes.
    EmscriptenVisibilityChangeEvent visibility = {};
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS &&
        visibility.hidden) {
        SetPaused(true);
    }
}

// There is no window to close: the page stays, showing the last picture.
void Close() {}

void Present(const uint8_t* visualPage) {
    Draw(visualPage);
}

void VisiblePageWritten(const uint8_t* visualPage) {
    browser.shownPage = visualPage;
    browser.pendingWrite = true;
    YieldIfDue();
}

void EndScreenRunning(bool running) {
    browser.endScreenRunning = running;
    browser.writesSinceCheck = 0;
    browser.lastYieldMs = emscripten_get_now();
    if (running && browser.pointerLocked) rotorfire_unlock_pointer();
    if (!running && browser.pendingWrite) Draw(browser.shownPage);
}

bool KeyDown(int virtualKey) {
    return ReportKeyDown(browser.keys, virtualKey);
}

void MouseState(int32_t& x, int32_t& y, int32_t& buttons) {
    x = browser.stick.x;
    y = browser.stick.y;
    buttons = browser.mouseButtons;
}

// The victory spin polls this after every pass, drawn or not.
bool KeyPressed() {
    YieldIfDue();
    return browser.keyBufferCount > 0;
}

void FlushKeyBuffer() {
    browser.keyBufferCount = 0;
}

uint32_t TypedKeyCount() {
    return browser.typedKeys;
}

bool StopRequested() {
    const bool requested = browser.stopRequested;
    browser.stopRequested = false;
    return requested;
}

// The frame's pause, and the place where a paused game stands still: between
// two frames, with nothing of the game half done.
void Delay(uint32_t milliseconds) {
    double now = emscripten_get_now();
    if (browser.lastDelayEndMs > 0) rotorfire_note_time(kTimeFrame, now - browser.lastDelayEndMs);
    if (browser.pendingWrite) Draw(browser.shownPage);
    double end = now + milliseconds;
    for (;;) {
        if (browser.paused) {
            YieldToBrowser(kPausedSliceMs);
            end = emscripten_get_now() + milliseconds;  // a full pause after resuming
            continue;
        }
        now = emscripten_get_now();
        if (now >= end) break;
        YieldToBrowser(static_cast<uint32_t>(end - now + 0.5));
    }
    browser.lastDelayEndMs = emscripten_get_now();
}

// The clock's milliseconds, which differ from visit to visit.
uint32_t TickCount() {
    return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_date_now()));
}

void ShowOverlay(const Overlay* overlay) {
    browser.frontOverlay = overlay;
    if (overlay != nullptr) browser.paused = false;
    Redraw();
}

void PlaySound(Sound sound) {
    QueueSound(sound);
}

void SetRotorSound(int16_t speed, int16_t health) {
    QueueRotor(speed, health);
}

// The page offers to fly again instead (OfferFlyAgain).
MenuKey WaitForMenuKey() {
    return MenuKey::Escape;
}

}  // namespace backend
