// The window backend: SDL2 shows the page on display in a window (640x400 at
// first, nearest-neighbour, letterboxed when resized or fullscreen), turns SDL's
// events into the input layer's (input.h) and keeps real time. Everything runs
// on the game's one thread. One event pump serves the whole backend; it runs at
// the frame's mouse poll, in Delay, in KeyPressed, while the game waits for the
// player and, while the page on display is being written (the end screens),
// whenever a refresh is due, so the window stays responsive wherever the game is.
// Closing the window is a request to quit, which the game loop acts on.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backend.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/overlay.h"
#include "platform/platform.h"
#include "platform/screenshot.h"
#include "platform/sdl/sdl_gamepad.h"
#include "platform/sdl/sdl_sound.h"
#include "platform/sdl/x11_errors.h"

namespace {

constexpr int kMouseWidth = 2 * kScreenWidth;  // window units the game reads
constexpr int kMouseHeight = 2 * kScreenHeight;
constexpr uint64_t kRefreshMs = 10;    // writes to the page on display show within this
constexpr uint32_t kDelaySliceMs = 5;  // Delay sleeps in slices this long, pumping events
constexpr int kDelaysBeforeSound = 2;  // frame pauses of a game before its sound opens
// Writes to the page on display come one pixel at a time; look at the clock
// only every so many of them.
constexpr uint32_t kWritesPerClockCheck = 32;

struct Window {
    SDL_Window* window;
    SDL_Renderer* renderer;
    SDL_Texture* texture;
    uint32_t colours[256];     // ARGB8888 of each palette index
    SDL_Rect picture;          // where the 320x200 picture lies in the window
    const uint8_t* shownPage;  // the page last presented, redrawn on expose
    int delaysUntilSound;      // frame pauses before the sound device opens
    bool pendingWrite;         // the page on display changed since the last present
    uint32_t writesSinceCheck;
    uint64_t lastPresentMs;
};

Window sdl = {};

uint64_t NowMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

char videoDrivers[256];  // the video drivers SDL may try, for the message below

// Why there is no window to play in, in one line for main to report. SDL's
// message after a failed video start is not reliable, so it is quoted only for
// the later steps.
bool FailToOpen(std::string& error, const char* what, bool quoteSdl) {
    const char* display = SDL_getenv("DISPLAY");
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) driver = videoDrivers[0] != '\0' ? videoDrivers : "none";
    char line[512];
    std::snprintf(line, sizeof(line),
                  "cannot open a window: %s (SDL video driver %s; DISPLAY %s)%s%s", what, driver,
                  display != nullptr && display[0] != '\0' ? display : "not set",
                  quoteSdl ? ": " : "", quoteSdl ? SDL_GetError() : "");
    error = line;
    backend::Close();
    return false;
}

// The video drivers to try: those of this SDL build that show a real window.
// Offscreen and dummy drivers would run the game unseen, and a Wayland
// connection attempt without a compositor prints to standard error, so both
// are left out unless SDL_VIDEODRIVER asks for them.
bool ChooseVideoDrivers(std::string& error) {
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    if (requested != nullptr && requested[0] != '\0') {
        std::snprintf(videoDrivers, sizeof(videoDrivers), "%s", requested);
        return true;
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
    if (length == 0) return FailToOpen(error, "this SDL has no window driver", false);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, videoDrivers);
    return true;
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
    if (Settings().integerScale && scale >= 1.0) scale = static_cast<int>(scale);
    sdl.picture.w = static_cast<int>(kScreenWidth * scale);
    sdl.picture.h = static_cast<int>(kScreenHeight * scale);
    sdl.picture.x = (width - sdl.picture.w) / 2;
    sdl.picture.y = (height - sdl.picture.h) / 2;
}

void Draw(const uint8_t* page) {
    const Overlay* overlay = core::OverlayOnDisplay();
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

bool HasFocus() {
    return sdl.window != nullptr && SDL_GetKeyboardFocus() == sdl.window;
}

// The stick holds the pointer only while the game is flown: never while paused,
// unfocused or on the summary, so the player can always leave the window.
void UpdatePointerCapture() {
    if (sdl.window == nullptr) return;
    const bool capture = input::WantsPointerCaptured(HasFocus());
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

// A window pixel in the game's window units: the picture's area scaled to
// 640x400, the bars around it clamped to its edges.
void PointerAt(int32_t x, int32_t y) {
    input::PointerAt(input::ToWindowUnits(x, sdl.picture.x, sdl.picture.w, kMouseWidth),
                     input::ToWindowUnits(y, sdl.picture.y, sdl.picture.h, kMouseHeight));
}

void HandleMotion(const SDL_MouseMotionEvent& motion) {
    if (Settings().classicMouse) {
        PointerAt(motion.x, motion.y);
    } else if (SDL_GetRelativeMouseMode() == SDL_TRUE) {
        input::StickMotion(motion.xrel, motion.yrel);
    }
}

void HandleButton(const SDL_MouseButtonEvent& button, bool down) {
    if (Settings().classicMouse) PointerAt(button.x, button.y);
    input::MouseButton(ButtonBit(button.button), down);
}

// ---- Keys -------------------------------------------------------------------

// The key of an SDL key event: the one at its place on the keyboard, whatever
// the layout prints on it, as in the browser and the settings.
Key KeyOf(const SDL_Keysym& key) {
    return KeyFromNumber(key.scancode);
}

bool Fullscreen() {
    return (SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void ToggleFullscreen() {
    SDL_SetWindowFullscreen(sdl.window, Fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    core::NoteFullscreen(Fullscreen());
    PlacePicture();
    Redraw();
}

// A window the player resized is remembered at that size; fullscreen is not a size.
void NoteWindowSize() {
    if (Fullscreen()) return;
    int width = 0, height = 0;
    SDL_GetWindowSize(sdl.window, &width, &height);
    if (width != Settings().windowWidth || height != Settings().windowHeight) {
        core::NoteWindowSize(width, height);
    }
}

// ---- Events -----------------------------------------------------------------

void HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            input::CloseRequested();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            NoteWindowSize();
            PlacePicture();
            Redraw();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            Redraw();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            input::FocusLost();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            UpdatePointerCapture();
            break;
        default:
            break;
    }
}

void HandleEvent(const SDL_Event& event) {
    if (HandleGamepadEvent(event)) return;
    switch (event.type) {
        case SDL_QUIT:
            input::CloseRequested();
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(event.window);
            break;
        case SDL_MOUSEMOTION:
            HandleMotion(event.motion);
            break;
        case SDL_MOUSEBUTTONDOWN:
            HandleButton(event.button, true);
            break;
        case SDL_MOUSEBUTTONUP:
            HandleButton(event.button, false);
            break;
        case SDL_KEYDOWN:
            // The keyboard counts only while the window has the focus.
            if (HasFocus()) input::KeyDown(KeyOf(event.key.keysym), event.key.repeat != 0);
            break;
        case SDL_KEYUP:
            input::KeyUp(KeyOf(event.key.keysym));
            break;
        default:
            break;
    }
}

// The one event pump.
void PumpEvents() {
    if (sdl.window == nullptr) return;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        HandleEvent(event);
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
    OpenSound(Settings());
}

// Shows pending writes to the page on display once the refresh interval is up.
void RefreshIfDue(uint64_t now) {
    if (sdl.pendingWrite && now - sdl.lastPresentMs >= kRefreshMs) Draw(sdl.shownPage);
}

bool OpenWindow(std::string& error) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // A 320x200 picture needs no graphics driver: the software renderer on the
    // window system's own framebuffer presents in well under a millisecond and
    // keeps the process small, where an OpenGL driver would load a whole compiler.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!ChooseVideoDrivers(error)) return false;
    DropErrorsOfMessagesToClosedWindows();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return FailToOpen(error, "no display available", false);
    const SessionSettings& settings = Settings();
    int width = settings.windowWidth, height = settings.windowHeight;
    if (width <= 0 || height <= 0) {
        width = kMouseWidth;
        height = kMouseHeight;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    sdl.window = SDL_CreateWindow("Rotorfire", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width, height, flags);
    if (sdl.window == nullptr) return FailToOpen(error, "the window could not be created", true);
    SDL_SetWindowMinimumSize(sdl.window, kScreenWidth, kScreenHeight);
    sdl.renderer = SDL_CreateRenderer(sdl.window, -1, 0);
    if (sdl.renderer == nullptr) return FailToOpen(error, "no renderer for the window", true);
    sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
    if (sdl.texture == nullptr) return FailToOpen(error, "no texture for the screen", true);
    BuildColourTable(sdl.colours);
    PlacePicture();
    return true;
}

}  // namespace

namespace backend {

void Configure() {}

// The command line says which world.
bool SeedAskedByHost(uint32_t&) {
    return false;
}

bool OpenDisplay(std::string& error) {
    if (Settings().windowless || sdl.window != nullptr) return true;
    if (!OpenWindow(error)) return false;
    OpenGamepads(Settings().gamepads);
    return true;
}

// The window stays for the next game after the summary.
void Open() {
    if (sdl.window == nullptr) return;
    sdl.delaysUntilSound = kDelaysBeforeSound;
    PumpEvents();
    UpdatePointerCapture();
}

void Close() {
    CloseGamepads();
    CloseSound();
    if (sdl.texture != nullptr) SDL_DestroyTexture(sdl.texture);
    if (sdl.renderer != nullptr) SDL_DestroyRenderer(sdl.renderer);
    if (sdl.window != nullptr) SDL_DestroyWindow(sdl.window);
    SDL_Quit();
    sdl = {};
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
void PumpAtMousePoll() {
    PumpEvents();
}

void PumpWhileSilent() {
    PumpEvents();
}

void PumpAtKeyPoll() {
    PumpEvents();
}

void PumpAtFlush() {
    PumpEvents();
}

// The frame's pause. A request to quit ends it at once: the frames that finish
// the game run without their pauses.
void Delay(uint32_t milliseconds) {
    if (sdl.window == nullptr) return;
    OpenSoundOnceShown();
    const uint64_t end = NowMs() + milliseconds;
    for (;;) {
        PumpEvents();
        if (input::QuitRequested()) return;
        const uint64_t now = NowMs();
        RefreshIfDue(now);
        if (now >= end) return;
        uint64_t left = end - now;
        if (sdl.pendingWrite && left > kRefreshMs) left = kRefreshMs;
        SleepOrWake(static_cast<uint32_t>(left));
    }
}

// Blocks until an event arrives or the time is up, then pumps: nothing spins
// while the player is away.
void WaitForInput(uint32_t milliseconds) {
    if (sdl.window == nullptr) {
        input::CloseRequested();  // no window, no player to wait for
        return;
    }
    SDL_WaitEventTimeout(nullptr, static_cast<int>(milliseconds));
    PumpEvents();
}

uint64_t NowMs() {
    return ::NowMs();
}

// The system's millisecond tick count, which differs from run to run.
uint32_t TickCount() {
    return static_cast<uint32_t>(::NowMs());
}

void PictureChanged() {
    if (sdl.window == nullptr) return;
    UpdatePointerCapture();
    Redraw();
}

// The player closed the window: it goes at once, and the game finishes unseen.
void StopShowing() {
    CloseSound();
    if (sdl.window == nullptr) return;
    SDL_SetRelativeMouseMode(SDL_FALSE);
    SDL_HideWindow(sdl.window);
}

void PauseChanged(bool) {
    Redraw();
}

void ToggleFullscreen() {
    if (sdl.window != nullptr) ::ToggleFullscreen();
}

void SaveScreenshot() {
    if (sdl.shownPage != nullptr) ::SaveScreenshot(sdl.shownPage);
}

void PointerCaptureMayChange() {
    UpdatePointerCapture();
}

}  // namespace backend
