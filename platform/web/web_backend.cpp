// The browser backend: the page on display drawn on a 320x200 canvas that the
// page scales, the page's events turned into the input layer's (input.h), real
// time, and the sound through Web Audio (web_sound.cpp).
//
// The game keeps its blocking loop. The browser gets control back only where the
// game sleeps: in Delay, between two frames, while the game waits for the player
// (a pause, the summary), and under the end screens' writes to the page on
// display, which the front end announces (SetEndScreenRunning); never in the
// middle of a frame's drawing. Each sleep is an Asyncify unwind and rewind of the
// functions that can reach YieldToBrowser, which the linker instruments
// (web.cmake). The page's events arrive while the game sleeps.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/overlay.h"
#include "platform/page_storage.h"
#include "platform/platform.h"
#include "platform/web/web_controls.h"
#include "platform/web/web_page.h"
#include "platform/web/web_sound.h"

namespace {

constexpr const char* kCanvas = "#screen";
constexpr int kMouseWidth = 2 * kScreenWidth;  // window units the game reads
constexpr int kMouseHeight = 2 * kScreenHeight;
constexpr double kEndScreenYieldMs = 12;  // the end screens give the browser a turn this often
// Writes to the page on display come one pixel at a time; look at the clock
// only every so many of them.
constexpr uint32_t kWritesPerClockCheck = 32;

struct Browser {
    uint32_t colours[256];  // RGBA bytes of each palette index, in memory order
    uint32_t picture[kScreenWidth * kScreenHeight];  // what the canvas gets
    const uint8_t* shownPage;                        // the page last presented
    bool listening;                                  // the page's events reach the handlers below
    bool endScreenRunning;
    bool pendingWrite;  // the page on display changed since the last present
    uint32_t writesSinceCheck;
    double lastYieldMs;
    double lastDelayEndMs;  // 0 before the first frame
    bool pointerLocked;
    bool lockRefused;      // the browser will not lock the pointer: clicks just fire
    bool lockBeforePause;  // resuming asks for the lock again
    bool summaryShown;     // the page's "Fly again" button is up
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

void Draw(const uint8_t* page) {
    const double start = emscripten_get_now();
    const Overlay* overlay = core::OverlayOnDisplay();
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
    PollPads();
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

// The page has focus-less moments of its own; the lock is asked for only with a
// click, so the page counts as focused here.
bool CanLockPointer() {
    return !browser.lockRefused && input::WantsPointerCaptured(true);
}

bool Flying() {
    return input::CurrentScreen() == input::Screen::Flight;
}

// Under pointer lock the stick moves with the mouse's motion whatever the
// canvas's size; without it, the pointer's place on the canvas is the stick.
EM_BOOL OnMouseMove(int, const EmscriptenMouseEvent* event, void*) {
    if (browser.pointerLocked) {
        input::StickMotion(static_cast<int32_t>(event->movementX),
                           static_cast<int32_t>(event->movementY));
        return EM_TRUE;
    }
    double width = 0, height = 0;
    emscripten_get_element_css_size(kCanvas, &width, &height);
    const int32_t x =
        input::ToWindowUnits(event->targetX, 0, static_cast<int64_t>(width), kMouseWidth);
    const int32_t y =
        input::ToWindowUnits(event->targetY, 0, static_cast<int64_t>(height), kMouseHeight);
    if (Settings().classicMouse) {
        input::PointerAt(x, y);
    } else {
        input::StickAt(x, y);
    }
    return EM_FALSE;
}

// A click on the canvas asks for the lock; that click only captures the mouse.
EM_BOOL OnMouseDown(int, const EmscriptenMouseEvent* event, void*) {
    if (!Flying()) return EM_FALSE;
    if (!browser.pointerLocked && CanLockPointer()) {
        rotorfire_lock_pointer();
        return EM_TRUE;
    }
    input::MouseButton(ButtonBit(event->button), true);
    return EM_TRUE;
}

EM_BOOL OnMouseUp(int, const EmscriptenMouseEvent* event, void*) {
    input::MouseButton(ButtonBit(event->button), false);
    return EM_FALSE;
}

EM_BOOL OnPointerLockChange(int, const EmscriptenPointerlockChangeEvent* event, void*) {
    const bool locked = event->isActive != 0;
    // The stick goes on from where the pointer left it, inside the aim's reach.
    if (locked && !browser.pointerLocked) input::StickMotion(0, 0);
    browser.pointerLocked = locked;
    return EM_FALSE;
}

EM_BOOL OnPointerLockError(int, const void*, void*) {
    browser.lockRefused = true;
    return EM_FALSE;
}

// ---- Keys -------------------------------------------------------------------

// F11 and F12 stay the browser's own (fullscreen, its tools); the front end and
// the game keep the browser's meaning of their keys (scrolling, finding, clicking
// a focused button) out. Shortcuts with Alt or the system key stay the browser's.
EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
    if (event->altKey || event->metaKey) return EM_FALSE;
    const Key key = KeyFromName(event->code);
    if (key == Key::None || key == Key::F11 || key == Key::F12) return EM_FALSE;
    const bool ours = input::UsesKey(key);
    input::KeyDown(key, event->repeat != 0);
    return ours ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnKeyUp(int, const EmscriptenKeyboardEvent* event, void*) {
    const Key key = KeyFromName(event->code);
    if (key == Key::None) return EM_FALSE;
    input::KeyUp(key);
    return input::UsesKey(key) ? EM_TRUE : EM_FALSE;
}

// ---- The page ---------------------------------------------------------------

// The window's own blur only: an element of the page losing the focus (the
// summary's button as it goes) reaches this listener too.
EM_BOOL OnBlur(int, const EmscriptenFocusEvent* event, void*) {
    if (std::strcmp(event->nodeName, "#window") == 0) input::FocusLost();
    return EM_FALSE;
}

// A hidden page keeps pausing, as a lost focus does.
EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (event->hidden) input::FocusLost();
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

bool PageHidden() {
    EmscriptenVisibilityChangeEvent visibility = {};
    return emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS &&
           visibility.hidden;
}

// The summary's "Fly again" button is up while the summary is.
void ShowSummaryButton(bool shown) {
    if (browser.summaryShown == shown) return;
    browser.summaryShown = shown;
    if (shown && browser.pointerLocked) rotorfire_unlock_pointer();
    const Overlay* summary = core::FrontOverlay();
    const bool placed = shown && summary != nullptr && summary->choicesBottom > summary->choicesTop;
    rotorfire_summary_shown(shown ? 1 : 0, placed ? summary->choicesTop : 170,
                            placed ? summary->choicesBottom : 196);
}

}  // namespace

// The page's storage, through web_library.js.
bool ReadPageStorage(const std::string& name, std::string& text, bool& missing) {
    text.clear();
    missing = false;
    const int size = rotorfire_storage_size(name.c_str());
    if (size == kStorageMissing) {
        missing = true;
        return true;
    }
    if (size < 0) return false;
    std::vector<char> bytes(static_cast<size_t>(size) + 1);
    rotorfire_storage_read(name.c_str(), bytes.data(), size + 1);
    text.assign(bytes.data(), static_cast<size_t>(size));
    return true;
}

bool WritePageStorage(const std::string& name, const std::string& text) {
    return rotorfire_storage_write(name.c_str(), text.c_str()) != 0;
}

bool PageDemo(std::vector<uint8_t>& bytes, std::string& name) {
    const int size = rotorfire_demo_size();
    if (size < 0) return false;
    bytes.resize(static_cast<size_t>(size));
    char named[256] = {};
    rotorfire_demo_read(bytes.data(), size, named, sizeof(named));
    name = named;
    return true;
}

// The flight log's records, through web_library.js.
bool TakePageFlights(std::vector<PageFlightRecord>& records, std::string& why) {
    records.clear();
    const int count = rotorfire_flights_count();
    if (count < 0) {
        char problem[256] = {};
        rotorfire_flights_problem(problem, sizeof(problem));
        why = problem;
        return false;
    }
    records.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        double numbers[4] = {};
        rotorfire_flights_record(i, numbers);
        PageFlightRecord& record = records[static_cast<size_t>(i)];
        record.id = static_cast<int64_t>(numbers[0]);
        record.format = static_cast<int>(numbers[1]);
        std::vector<char> row(static_cast<size_t>(numbers[2]) + 1);
        record.demo.resize(static_cast<size_t>(numbers[3]));
        rotorfire_flights_copy(i, row.data(), static_cast<int>(row.size()), record.demo.data());
        record.row.assign(row.data(), row.size() - 1);
    }
    rotorfire_flights_release();
    return true;
}

bool WritePageFlight(const PageFlightRecord& record) {
    return rotorfire_flights_write(static_cast<double>(record.id), record.format,
                                   record.row.c_str(), record.demo.data(),
                                   static_cast<int>(record.demo.size())) != 0;
}

namespace {

// The settings and the flight in progress: each keeps its own.
constexpr int kMostKeepersWhenPageGoes = 4;
void (*keepWhenPageGoes[kMostKeepersWhenPageGoes])() = {};

}  // namespace

void WhenPageGoes(void (*keep)()) {
    for (auto& keeper : keepWhenPageGoes) {
        if (keeper == nullptr || keeper == keep) {
            keeper = keep;
            return;
        }
    }
}

// The page's pagehide.
extern "C" EMSCRIPTEN_KEEPALIVE void rotorfire_page_goes() {
    for (auto* keeper : keepWhenPageGoes) {
        if (keeper != nullptr) keeper();
    }
}

// The summary's buttons on the page: a new world, or the same world again.
extern "C" EMSCRIPTEN_KEEPALIVE void rotorfire_fly_again(int sameWorld) {
    input::MenuChosen(sameWorld != 0 ? MenuChoice::FlySameWorld : MenuChoice::FlyNewWorld);
}

namespace backend {

void Configure() {
    ConfigureSound(Settings());
}

// The page's address: ?seed=N.
bool SeedAskedByHost(uint32_t& seed) {
    const double asked = rotorfire_page_seed();
    if (asked < 0) return false;
    seed = static_cast<uint32_t>(asked);
    return true;
}

// The page's address: ?demo=URL, fetched by the page before the program started.
bool DemoAskedByHost(std::vector<uint8_t>& bytes, std::string& error) {
    const double size = rotorfire_page_demo_size();
    if (size == kNoDemoAsked) return false;
    if (size < 0) {
        error = "the demo named in the page's address could not be fetched";
        return false;
    }
    bytes.resize(static_cast<size_t>(size));
    rotorfire_page_demo_copy(bytes.data());
    return true;
}

bool OpenDisplay(std::string&) {
    if (browser.listening) return true;
    rotorfire_page_open();
    BuildCanvasColours();
    Listen();
    return true;
}

void Open() {
    ShowSummaryButton(false);
    browser.lastDelayEndMs = 0;
    // A page opened in a tab behind others waits there until the player comes.
    if (PageHidden()) input::FocusLost();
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

// The page's events arrive only while the game sleeps.
void PumpAtMousePoll() {}
void PumpWhileSilent() {}

void PumpAtFlush() {}

// The victory spin polls KeyPressed after every pass, drawn or not.
void PumpAtKeyPoll() {
    YieldIfDue();
}

// The frame's pause.
void Delay(uint32_t milliseconds) {
    FrameReadControls();
    double now = emscripten_get_now();
    if (browser.lastDelayEndMs > 0) rotorfire_note_time(kTimeFrame, now - browser.lastDelayEndMs);
    if (browser.pendingWrite) Draw(browser.shownPage);
    const double end = now + milliseconds;
    while (now < end && !input::QuitRequested()) {
        YieldToBrowser(static_cast<uint32_t>(end - now + 0.5));
        now = emscripten_get_now();
    }
    browser.lastDelayEndMs = emscripten_get_now();
}

// The page runs its events, timers and rendering while the game waits.
void WaitForInput(uint32_t milliseconds) {
    if (input::CurrentScreen() == input::Screen::Summary) ShowSummaryButton(true);
    YieldToBrowser(milliseconds);
    // A pause leaves the frame's timing: the next frame's work starts afresh.
    browser.lastDelayEndMs = 0;
}

uint64_t NowMs() {
    return static_cast<uint64_t>(emscripten_get_now());
}

// The clock's milliseconds, which differ from visit to visit.
uint32_t TickCount() {
    return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_date_now()));
}

void PictureChanged() {
    Redraw();
}

// A page is never closed by the game.
void StopShowing() {}

void PauseChanged(bool paused) {
    if (paused) {
        // The player may want the pointer back while away.
        browser.lockBeforePause = browser.pointerLocked;
        if (browser.pointerLocked) rotorfire_unlock_pointer();
    } else if (browser.lockBeforePause && CanLockPointer()) {
        rotorfire_lock_pointer();
    }
    Redraw();
}

// The quick slot lives in the page's storage; the page offers it as a file to
// download, and takes a state file (the window's too) into it.
bool ReadQuickSlot(std::vector<uint8_t>& bytes, std::string& error) {
    const int size = rotorfire_slot_size();
    if (size < 0) {
        error = "the quick slot is empty";
        return false;
    }
    bytes.resize(static_cast<size_t>(size));
    rotorfire_slot_read(bytes.data(), size);
    return true;
}

bool WriteQuickSlot(const std::vector<uint8_t>& bytes, std::string& error) {
    if (rotorfire_slot_write(bytes.data(), static_cast<int>(bytes.size())) != 0) return true;
    error = "the page's storage refused the state";
    return false;
}

std::string QuickSlotName() {
    return "the quick slot";
}

// F11 and F12 are the browser's own.
void ToggleFullscreen() {}
void SaveScreenshot() {}

void PointerCaptureMayChange() {
    if (!input::WantsPointerCaptured(true) && browser.pointerLocked && !Flying()) {
        rotorfire_unlock_pointer();
    }
}

}  // namespace backend
