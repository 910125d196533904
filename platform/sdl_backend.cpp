// The window backend: SDL2 shows the page on display in a window (640x400 at
// first, nearest-neighbour, letterboxed when resized or fullscreen) and supplies
// the keys, the mouse, the keyboard buffer and real time. Everything runs on the
// game's one thread. One event pump serves the whole backend; it runs at the
// frame's mouse poll, in Delay, in KeyPressed and, while the page on display is
// being written (the end screens), whenever a refresh is due, so the window
// stays responsive and closable wherever the game is.
//
// What the player gets beyond the game's own reads: one press, one toggle for
// Enter, H and C; the mouse as a captured stick; P, Pause or a lost focus pause
// the game inside its frame pause; F11 fullscreen; F12 screenshots; R recentres
// the stick. None of these keys reach the keyboard buffer.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backend.h"
#include "platform/key_presses.h"
#include "platform/overlay.h"
#include "platform/platform.h"
#include "platform/screenshot.h"
#include "platform/sdl_gamepad.h"
#include "platform/sdl_sound.h"
#include "platform/virtual_stick.h"
#include "platform/x11_errors.h"

namespace {

constexpr int kMouseWidth = 2 * kScreenWidth;  // window units the game reads
constexpr int kMouseHeight = 2 * kScreenHeight;
constexpr uint64_t kRefreshMs = 10;    // writes to the page on display show within this
constexpr uint32_t kDelaySliceMs = 5;  // Delay sleeps in slices this long, pumping events
constexpr int kPausedWaitMs = 250;     // a paused game wakes this often when nothing happens
constexpr int kSoundTailMs = 2000;     // the summary keeps the sound device this long
constexpr int kDelaysBeforeSound = 2;  // frame pauses of a game before its sound opens
constexpr int kKeyBufferSize = 64;
// Writes to the page on display come one pixel at a time; look at the clock
// only every so many of them.
constexpr uint32_t kWritesPerClockCheck = 32;

struct Window {
    SessionSettings settings;
    SDL_Window* window;
    SDL_Renderer* renderer;
    SDL_Texture* texture;
    uint32_t colours[256];        // ARGB8888 of each palette index
    SDL_Rect picture;             // where the 320x200 picture lies in the window
    const uint8_t* shownPage;     // the page last presented, redrawn on expose
    const Overlay* frontOverlay;  // the front end's, e.g. the summary
    Overlay pauseOverlay;
    bool paused;
    int delaysUntilSound;  // frame pauses before the sound device opens
    bool pendingWrite;     // the page on display changed since the last present
    uint32_t writesSinceCheck;
    uint64_t lastPresentMs;
    int32_t mouseX, mouseY, mouseButtons;  // the desktop pointer, in window units
    VirtualStick stick;
    bool padHasStick;  // a pad moved last: with the classic mouse, its stick is read
    KeyPresses keys;
    int keyBufferCount;
    uint32_t typedKeys;   // keys that ever entered the buffer
    bool stopRequested;   // Escape was pressed: a demo being shown stops
    bool closeRequested;  // the window was closed; acted on at the end of the pump
};

Window sdl = {};

uint64_t NowMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

char videoDrivers[256];  // the video drivers SDL may try, for the message below

// One line on standard error, then exit 1: there is no window to play in.
// SDL's message after a failed video start is not reliable, so it is quoted
// only for the later steps.
[[noreturn]] void FailToOpen(const char* what, bool quoteSdl) {
    const char* display = SDL_getenv("DISPLAY");
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) driver = videoDrivers[0] != '\0' ? videoDrivers : "none";
    std::fprintf(stderr,
                 "rotorfire: cannot open a window: %s (SDL video driver %s; DISPLAY %s)%s%s\n",
                 what, driver, display != nullptr && display[0] != '\0' ? display : "not set",
                 quoteSdl ? ": " : "", quoteSdl ? SDL_GetError() : "");
    SDL_Quit();
    std::exit(1);
}

// The video drivers to try: those of this SDL build that show a real window.
// Offscreen and dummy drivers would run the game unseen, and a Wayland
// connection attempt without a compositor prints to standard error, so both
// are left out unless SDL_VIDEODRIVER asks for them.
void ChooseVideoDrivers() {
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    if (requested != nullptr && requested[0] != '\0') {
        std::snprintf(videoDrivers, sizeof(videoDrivers), "%s", requested);
        return;
    }
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    const bool waylandRunning = wayland != nullptr && wayland[0] != '\0';
    size_t length = 0;
    videoDrivers[0] = '\0';
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (SDL_strcmp(name, "offscreen") == 0 || SDL_strcmp(name, "dummy") == 0 ||
            SDL_strcmp(name, "evdev") == 0 ||
            (SDL_strcmp(name, "wayland") == 0 && !waylandRunning)) {
            continue;
        }
        int written = std::snprintf(videoDrivers + length, sizeof(videoDrivers) - length, "%s%s",
                                    length > 0 ? "," : "", name);
        if (written < 0 || static_cast<size_t>(written) >= sizeof(videoDrivers) - length) break;
        length += static_cast<size_t>(written);
    }
    // An empty list would let SDL fall back to every driver, offscreen included.
    if (length == 0) FailToOpen("this SDL has no window driver", false);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, videoDrivers);
}

// Closing the window ends the program at once, whatever the game is doing:
// there is nothing to save.
[[noreturn]] void ExitOnClose() {
    SDL_Quit();
    std::exit(0);
}

// ---- The picture ------------------------------------------------------------

// The largest picture of the screen's shape that fits the window, centred;
// with integer scaling only whole multiples of 320x200.
void PlacePicture() {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(sdl.renderer, &width, &height);
    double scale = static_cast<double>(width) / kScreenWidth;
    if (static_cast<double>(height) / kScreenHeight < scale) {
        scale = static_cast<double>(height) / kScreenHeight;
    }
    if (sdl.settings.integerScale && scale >= 1.0) scale = static_cast<int>(scale);
    sdl.picture.w = static_cast<int>(kScreenWidth * scale);
    sdl.picture.h = static_cast<int>(kScreenHeight * scale);
    sdl.picture.x = (width - sdl.picture.w) / 2;
    sdl.picture.y = (height - sdl.picture.h) / 2;
}

const Overlay* CurrentOverlay() {
    return sdl.paused ? &sdl.pauseOverlay : sdl.frontOverlay;
}

void Draw(const uint8_t* page) {
    const Overlay* overlay = CurrentOverlay();
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(sdl.texture, nullptr, &pixels, &pitch) == 0) {
        for (int y = 0; y < kScreenHeight; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
            const uint8_t* overlayRow =
                overlay != nullptr ? overlay->pixels + y * kScreenWidth : nullptr;
            ComposeRow(page + y * kScreenWidth, overlayRow,
                       overlay != nullptr && overlay->dimPicture, sdl.colours, row);
        }
        SDL_UnlockTexture(sdl.texture);
    }
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, &sdl.picture);
    SDL_RenderPresent(sdl.renderer);
    sdl.shownPage = page;
    sdl.pendingWrite = false;
    sdl.lastPresentMs = NowMs();
}

void Redraw() {
    if (sdl.shownPage != nullptr) Draw(sdl.shownPage);
}

// ---- The mouse --------------------------------------------------------------

// A window pixel in the game's window units: the picture's area scaled to 640x400,
// the bars around it clamped to its edges.
int32_t ToUnits(int32_t position, int32_t start, int32_t extent, int32_t units) {
    if (extent <= 0) return 0;
    const int64_t scaled = (int64_t{position} - start) * units / extent;
    return scaled < 0 ? 0 : scaled >= units ? units - 1 : static_cast<int32_t>(scaled);
}

void SetPointer(int32_t x, int32_t y) {
    sdl.mouseX = ToUnits(x, sdl.picture.x, sdl.picture.w, kMouseWidth);
    sdl.mouseY = ToUnits(y, sdl.picture.y, sdl.picture.h, kMouseHeight);
}

bool HasFocus() {
    return sdl.window != nullptr && SDL_GetKeyboardFocus() == sdl.window;
}

// The stick holds the pointer only while the game is played: never while
// paused, unfocused or in the summary, so the player can always leave the window.
void UpdatePointerCapture() {
    if (sdl.settings.classicMouse || sdl.window == nullptr) return;
    const bool capture = HasFocus() && !sdl.paused && sdl.frontOverlay == nullptr;
    if ((SDL_GetRelativeMouseMode() == SDL_TRUE) != capture) {
        SDL_SetRelativeMouseMode(capture ? SDL_TRUE : SDL_FALSE);
    }
}

int32_t ButtonBit(uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 1;
        case SDL_BUTTON_RIGHT:
            return 2;
        case SDL_BUTTON_MIDDLE:
            return 4;
        default:
            return 0;
    }
}

void HandleMotion(const SDL_MouseMotionEvent& motion) {
    if (sdl.settings.classicMouse) {
        SetPointer(motion.x, motion.y);
        sdl.padHasStick = false;
    } else if (SDL_GetRelativeMouseMode() == SDL_TRUE) {
        MoveStick(sdl.stick, motion.xrel, motion.yrel);
    }
}

// ---- Keys -------------------------------------------------------------------

// The scancode of the key a virtual-key code names. Letters follow the
// keyboard layout, as virtual-key codes do; the others are fixed keys.
SDL_Scancode ScancodeOf(int virtualKey) {
    switch (virtualKey) {
        case kVkEscape:
            return SDL_SCANCODE_ESCAPE;
        case kVkReturn:
            return SDL_SCANCODE_RETURN;
        case kVkUp:
            return SDL_SCANCODE_UP;
        case kVkDown:
            return SDL_SCANCODE_DOWN;
        case kVkLeft:
            return SDL_SCANCODE_LEFT;
        case kVkRight:
            return SDL_SCANCODE_RIGHT;
        case kVkRightControl:
            return SDL_SCANCODE_RCTRL;
        case kVkSpace:
            return SDL_SCANCODE_SPACE;
        case kVkH:
        case kVkC:
        case kVkS:
        case kVkA:
        case kVkW:
        case kVkE: {
            const int letter = virtualKey - kVkA;
            SDL_Scancode code = SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(SDLK_a + letter));
            // A layout without Latin letters: the key where a US layout has it.
            if (code == SDL_SCANCODE_UNKNOWN)
                code = static_cast<SDL_Scancode>(SDL_SCANCODE_A + letter);
            return code;
        }
        default:
            return SDL_SCANCODE_UNKNOWN;
    }
}

// The toggle key a scancode stands for, or 0.
int ToggleKeyOf(SDL_Scancode code) {
    if (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) return kVkReturn;
    if (code == ScancodeOf(kVkH)) return kVkH;
    if (code == ScancodeOf(kVkC)) return kVkC;
    return 0;
}

// The front end's own keys: they steer the program, not the game.
bool IsFrontEndKey(const SDL_Keysym& key) {
    return key.sym == SDLK_p || key.sym == SDLK_PAUSE || key.sym == SDLK_r || key.sym == SDLK_m ||
           key.sym == SDLK_F11 || key.sym == SDLK_F12;
}

// The keys that a console keyboard buffer receives: letters, digits, arrows,
// Space, Enter and Escape.
bool BufferedKey(const SDL_Keysym& key) {
    if (IsFrontEndKey(key)) return false;
    const SDL_Scancode code = key.scancode;
    return (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_0) || code == SDL_SCANCODE_RETURN ||
           code == SDL_SCANCODE_ESCAPE || code == SDL_SCANCODE_SPACE ||
           (code >= SDL_SCANCODE_RIGHT && code <= SDL_SCANCODE_UP) ||
           code == SDL_SCANCODE_KP_ENTER ||
           (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_0);
}

void SetPaused(bool paused) {
    if (sdl.paused == paused) return;
    sdl.paused = paused;
    PauseSound(paused);
    UpdatePointerCapture();
    Redraw();
}

void ToggleFullscreen() {
    const bool fullscreen = (SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(sdl.window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    PlacePicture();
    Redraw();
}

void HandleFrontEndKey(const SDL_Keysym& key) {
    switch (key.sym) {
        case SDLK_p:
        case SDLK_PAUSE:
            // The summary has its own keys; a pause there would hide it.
            if (sdl.frontOverlay == nullptr) SetPaused(!sdl.paused);
            break;
        case SDLK_r:
            if (!sdl.settings.classicMouse) CentreStick(sdl.stick);
            break;
        case SDLK_m:
            sdl.settings.mute = !sdl.settings.mute;
            SetSoundMuted(sdl.settings.mute);
            break;
        case SDLK_F11:
            ToggleFullscreen();
            break;
        case SDLK_F12:
            if (sdl.shownPage != nullptr) SaveScreenshot(sdl.shownPage);
            break;
        default:
            break;
    }
}

void HandleKeyDown(const SDL_KeyboardEvent& event) {
    // Held keys repeat into the buffer, as a console keyboard does.
    if (BufferedKey(event.keysym)) {
        ++sdl.typedKeys;
        if (sdl.keyBufferCount < kKeyBufferSize) ++sdl.keyBufferCount;
    }
    if (event.repeat != 0) return;
    if (event.keysym.sym == SDLK_ESCAPE) sdl.stopRequested = true;
    if (IsFrontEndKey(event.keysym)) {
        HandleFrontEndKey(event.keysym);
        return;
    }
    const int toggle = ToggleKeyOf(event.keysym.scancode);
    if (toggle != 0) NoteKeyDown(sdl.keys, toggle);
}

void HandleKeyUp(const SDL_KeyboardEvent& event) {
    const int toggle = ToggleKeyOf(event.keysym.scancode);
    if (toggle != 0) NoteKeyUp(sdl.keys, toggle);
}

// ---- Events -----------------------------------------------------------------

void HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            sdl.closeRequested = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            PlacePicture();
            Redraw();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            Redraw();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            // It reads no keys unfocused: flying on would be flying blind.
            sdl.mouseButtons = 0;
            ResetKeyPresses(sdl.keys);
            if (sdl.frontOverlay == nullptr) SetPaused(true);
            UpdatePointerCapture();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            UpdatePointerCapture();
            break;
        default:
            break;
    }
}

void HandleEvent(const SDL_Event& event) {
    bool stickMoved = false;
    bool pausePressed = false;
    if (HandleGamepadEvent(event, sdl.keys, sdl.stick, stickMoved, pausePressed)) {
        if (stickMoved) sdl.padHasStick = true;
        if (pausePressed && sdl.frontOverlay == nullptr) SetPaused(!sdl.paused);
        return;
    }
    switch (event.type) {
        case SDL_QUIT:
            sdl.closeRequested = true;
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(event.window);
            break;
        case SDL_MOUSEMOTION:
            HandleMotion(event.motion);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (sdl.settings.classicMouse) SetPointer(event.button.x, event.button.y);
            sdl.mouseButtons |= ButtonBit(event.button.button);
            break;
        case SDL_MOUSEBUTTONUP:
            if (sdl.settings.classicMouse) SetPointer(event.button.x, event.button.y);
            sdl.mouseButtons &= ~ButtonBit(event.button.button);
            break;
        case SDL_KEYDOWN:
            HandleKeyDown(event.key);
            break;
        case SDL_KEYUP:
            HandleKeyUp(event.key);
            break;
        default:
            break;
    }
}

// The one event pump, and the one place where a close request is acted on.
void PumpEvents() {
    if (sdl.window == nullptr) return;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        HandleEvent(event);
    if (sdl.closeRequested) ExitOnClose();
}

// Blocks until an event arrives or the timeout passes, then pumps: nothing
// spins while the player is away.
void WaitForEvents(int timeoutMs) {
    if (SDL_WaitEventTimeout(nullptr, timeoutMs) != 0) PumpEvents();
    if (sdl.closeRequested) ExitOnClose();
}

// Sleeps until an event arrives or the time is up. SDL waits for events in the
// window system while no joystick is open; with one it looks every millisecond,
// so then the sleep is taken in slices that pump events between them.
void SleepOrWake(uint32_t milliseconds) {
    if (SDL_NumJoysticks() > 0) {
        SDL_Delay(milliseconds < kDelaySliceMs ? milliseconds : kDelaySliceMs);
        return;
    }
    SDL_WaitEventTimeout(nullptr, static_cast<int>(milliseconds));
}

// Looking for a sound device (ALSA, PulseAudio) takes as long as opening the
// window, so the device opens in the pause after the first picture is shown:
// the first frame shows a blank page, the second the first picture.
void OpenSoundOnceShown() {
    if (sdl.delaysUntilSound == 0 || --sdl.delaysUntilSound > 0) return;
    OpenSound(sdl.settings);
}

// Shows pending writes to the page on display once the refresh interval is up.
void RefreshIfDue(uint64_t now) {
    if (sdl.pendingWrite && now - sdl.lastPresentMs >= kRefreshMs) Draw(sdl.shownPage);
}

void ResetGameInput() {
    sdl.padHasStick = false;
    sdl.mouseButtons = 0;
    sdl.keyBufferCount = 0;
    ResetKeyPresses(sdl.keys);
    CentreStick(sdl.stick);
    if (sdl.paused) PauseSound(false);
    sdl.paused = false;
}

void OpenWindow() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // A 320x200 picture needs no graphics driver: the software renderer on the
    // window system's own framebuffer presents in well under a millisecond and
    // keeps the process small, where an OpenGL driver would load a whole compiler.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ChooseVideoDrivers();
    DropErrorsOfMessagesToClosedWindows();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) FailToOpen("no display available", false);
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (sdl.settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    sdl.window = SDL_CreateWindow("Rotorfire", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  sdl.settings.windowWidth, sdl.settings.windowHeight, flags);
    if (sdl.window == nullptr) FailToOpen("the window could not be created", true);
    SDL_SetWindowMinimumSize(sdl.window, kScreenWidth, kScreenHeight);
    sdl.renderer = SDL_CreateRenderer(sdl.window, -1, 0);
    if (sdl.renderer == nullptr) FailToOpen("no renderer for the window", true);
    sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
    if (sdl.texture == nullptr) FailToOpen("no texture for the screen", true);
    BuildColourTable(sdl.colours);
    BuildPauseOverlay(sdl.pauseOverlay);
    PlacePicture();
    sdl.mouseX = sdl.mouseY = 0;
}

}  // namespace

namespace backend {

void Configure(const SessionSettings& settings) {
    sdl.settings = settings;
    sdl.keys.classic = settings.classicKeys;
}

// Opened once per game: the window stays for the next game after the summary.
void Open() {
    if (sdl.settings.windowless) return;
    if (sdl.window == nullptr) {
        if (sdl.settings.windowWidth <= 0 || sdl.settings.windowHeight <= 0) {
            sdl.settings.windowWidth = kMouseWidth;
            sdl.settings.windowHeight = kMouseHeight;
        }
        OpenWindow();
        OpenGamepads(sdl.settings.gamepads);
    }
    sdl.frontOverlay = nullptr;
    sdl.delaysUntilSound = kDelaysBeforeSound;
    ResetGameInput();
    PumpEvents();
    UpdatePointerCapture();
}

void Close() {
    CloseGamepads();
    CloseSound();
    if (sdl.texture != nullptr) SDL_DestroyTexture(sdl.texture);
    if (sdl.renderer != nullptr) SDL_DestroyRenderer(sdl.renderer);
    if (sdl.window != nullptr) SDL_DestroyWindow(sdl.window);
    if (sdl.window != nullptr) SDL_Quit();
    sdl.window = nullptr;
    sdl.renderer = nullptr;
    sdl.texture = nullptr;
    sdl.shownPage = nullptr;
}

void Present(const uint8_t* visualPage) {
    if (sdl.window == nullptr) return;
    Draw(visualPage);
}

void VisiblePageWritten(const uint8_t* visualPage) {
    if (sdl.window == nullptr) return;
    sdl.shownPage = visualPage;
    sdl.pendingWrite = true;
    if (++sdl.writesSinceCheck < kWritesPerClockCheck) return;
    sdl.writesSinceCheck = 0;
    uint64_t now = NowMs();
    if (now - sdl.lastPresentMs < kRefreshMs) return;
    PumpEvents();
    RefreshIfDue(now);
}

// The event pump above already runs under the end screens' writes.
void EndScreenRunning(bool) {}

// The keys are read right after the frame's mouse poll, which pumped the events.
// The keyboard counts only while the window has the focus; a pad's buttons count
// as SDL delivers them (only to the window in front, unless asked otherwise).
bool KeyDown(int virtualKey) {
    SDL_Scancode code = ScancodeOf(virtualKey);
    if (code == SDL_SCANCODE_UNKNOWN) return false;
    if (!sdl.keys.classic && IsToggleKey(virtualKey)) return ReportKeyDown(sdl.keys, virtualKey);
    if (GamepadKeyDown(virtualKey)) return true;
    if (!HasFocus()) return false;
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    // Both Enter keys share one virtual-key code.
    if (virtualKey == kVkReturn && keys[SDL_SCANCODE_KP_ENTER] != 0) return true;
    return keys[code] != 0;
}

void MouseState(int32_t& x, int32_t& y, int32_t& buttons) {
    PumpEvents();
    const bool stick = !sdl.settings.classicMouse || sdl.padHasStick;
    x = stick ? sdl.stick.x : sdl.mouseX;
    y = stick ? sdl.stick.y : sdl.mouseY;
    buttons = sdl.mouseButtons;
}

bool KeyPressed() {
    PumpEvents();
    return sdl.keyBufferCount > 0;
}

void FlushKeyBuffer() {
    PumpEvents();  // so that keys already typed are emptied too
    sdl.keyBufferCount = 0;
}

uint32_t TypedKeyCount() {
    return sdl.typedKeys;
}

bool StopRequested() {
    PumpEvents();
    const bool requested = sdl.stopRequested;
    sdl.stopRequested = false;
    return requested;
}

// The frame's pause, and the place where a paused game stands still: between
// two frames, with nothing of the game half done.
void Delay(uint32_t milliseconds) {
    if (sdl.window == nullptr) return;
    OpenSoundOnceShown();
    uint64_t end = NowMs() + milliseconds;
    for (;;) {
        PumpEvents();
        if (sdl.paused) {
            WaitForEvents(kPausedWaitMs);
            end = NowMs() + milliseconds;  // a full pause after resuming
            continue;
        }
        uint64_t now = NowMs();
        RefreshIfDue(now);
        if (now >= end) return;
        uint64_t left = end - now;
        if (sdl.pendingWrite && left > kRefreshMs) left = kRefreshMs;
        SleepOrWake(static_cast<uint32_t>(left));
    }
}

// The system's millisecond tick count, which differs from run to run.
uint32_t TickCount() {
    return static_cast<uint32_t>(NowMs());
}

void ShowOverlay(const Overlay* overlay) {
    sdl.frontOverlay = overlay;
    if (overlay != nullptr) sdl.paused = false;
    if (sdl.window == nullptr) return;
    UpdatePointerCapture();
    Redraw();
}

void PlaySound(Sound sound) {
    QueueSound(sound);
}

void SetRotorSound(int16_t speed, int16_t health) {
    QueueRotor(speed, health);
}

namespace {
bool ReadMenuKey(const SDL_Event& event, MenuKey& menuKey) {
    if (event.type != SDL_KEYDOWN || event.key.repeat != 0) return false;
    const SDL_Keycode key = event.key.keysym.sym;
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER)
        menuKey = MenuKey::Enter;
    else if (key == SDLK_r)
        menuKey = MenuKey::R;
    else if (key == SDLK_ESCAPE)
        menuKey = MenuKey::Escape;
    else
        return false;
    return true;
}
}  // namespace

MenuKey WaitForMenuKey() {
    if (sdl.window == nullptr) return MenuKey::Escape;
    PumpEvents();
    // The end screen's sound rings out, then the device closes until the next game.
    const uint64_t quietAt = NowMs() + kSoundTailMs;
    bool quiet = false;
    SDL_Event event;
    for (;;) {
        if (!quiet && NowMs() >= quietAt) {
            PauseSound(true);
            quiet = true;
        }
        const int waitMs = quiet ? kPausedWaitMs : kSoundTailMs / 4;
        if (SDL_WaitEventTimeout(&event, waitMs) == 0) continue;
        MenuKey key;
        if (ReadMenuKey(event, key)) {
            PauseSound(false);
            return key;
        }
        HandleEvent(event);
        if (sdl.closeRequested) ExitOnClose();
    }
}

}  // namespace backend
