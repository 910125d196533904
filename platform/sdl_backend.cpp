// The window backend: SDL2 shows the page on display in a 640x400 window
// (twice the screen, nearest-neighbour, aspect kept when resized) and supplies
// the keys, the mouse, the keyboard buffer and real time. Everything runs on
// the game's one thread. One event pump serves the whole backend; it runs at
// the frame's mouse poll, in Delay, in KeyPressed and, while the page on
// display is being written (the end screens), whenever a refresh is due, so
// the window stays responsive and closable wherever the game is.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backend.h"
#include "platform/platform.h"

namespace {

constexpr int kWindowWidth = 2 * kScreenWidth;
constexpr int kWindowHeight = 2 * kScreenHeight;
constexpr uint64_t kRefreshMs = 10;    // writes to the page on display show within this
constexpr uint32_t kDelaySliceMs = 5;  // Delay sleeps in slices this long, pumping events
constexpr int kKeyBufferSize = 64;
// Writes to the page on display come one pixel at a time; look at the clock
// only every so many of them.
constexpr uint32_t kWritesPerClockCheck = 32;

struct Window {
    SDL_Window* window;
    SDL_Renderer* renderer;
    SDL_Texture* texture;
    uint32_t colours[256];     // ARGB8888 of each palette index
    const uint8_t* shownPage;  // the page last presented, redrawn on expose
    bool pendingWrite;         // the page on display changed since the last present
    uint32_t writesSinceCheck;
    uint64_t lastPresentMs;
    int32_t mouseX, mouseY, mouseButtons;
    int keyBufferCount;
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

void BuildColourTable() {
    for (int i = 0; i < 256; ++i) {
        const PaletteEntry& entry = PaletteColour(static_cast<uint8_t>(i));
        sdl.colours[i] = 0xFF000000u | (uint32_t{entry.red} << 16) | (uint32_t{entry.green} << 8) |
                         uint32_t{entry.blue};
    }
}

void Draw(const uint8_t* page) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(sdl.texture, nullptr, &pixels, &pitch) == 0) {
        for (int y = 0; y < kScreenHeight; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
            const uint8_t* source = page + y * kScreenWidth;
            for (int x = 0; x < kScreenWidth; ++x)
                row[x] = sdl.colours[source[x]];
        }
        SDL_UnlockTexture(sdl.texture);
    }
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, nullptr);
    SDL_RenderPresent(sdl.renderer);
    sdl.shownPage = page;
    sdl.pendingWrite = false;
    sdl.lastPresentMs = NowMs();
}

// The keys that a console keyboard buffer receives: letters, digits, arrows,
// Space, Enter and Escape.
bool BufferedKey(SDL_Scancode code) {
    return (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_0) || code == SDL_SCANCODE_RETURN ||
           code == SDL_SCANCODE_ESCAPE || code == SDL_SCANCODE_SPACE ||
           (code >= SDL_SCANCODE_RIGHT && code <= SDL_SCANCODE_UP) ||
           code == SDL_SCANCODE_KP_ENTER ||
           (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_0);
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

// Mouse events arrive in the renderer's logical 640x400 pixels; the black bars
// of a resized window lie outside that range.
void SetMousePosition(int32_t x, int32_t y) {
    sdl.mouseX = x < 0 ? 0 : (x >= kWindowWidth ? kWindowWidth - 1 : x);
    sdl.mouseY = y < 0 ? 0 : (y >= kWindowHeight ? kWindowHeight - 1 : y);
}

void HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            sdl.closeRequested = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (sdl.shownPage != nullptr) Draw(sdl.shownPage);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            sdl.mouseButtons = 0;
            break;
        default:
            break;
    }
}

void HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            sdl.closeRequested = true;
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(event.window);
            break;
        case SDL_MOUSEMOTION:
            SetMousePosition(event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
            SetMousePosition(event.button.x, event.button.y);
            sdl.mouseButtons |= ButtonBit(event.button.button);
            break;
        case SDL_MOUSEBUTTONUP:
            SetMousePosition(event.button.x, event.button.y);
            sdl.mouseButtons &= ~ButtonBit(event.button.button);
            break;
        case SDL_KEYDOWN:
            // Held keys repeat into the buffer, as a console keyboard does.
            if (BufferedKey(event.key.keysym.scancode) && sdl.keyBufferCount < kKeyBufferSize) {
                ++sdl.keyBufferCount;
            }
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

// Shows pending writes to the page on display once the refresh interval is up.
void RefreshIfDue(uint64_t now) {
    if (sdl.pendingWrite && now - sdl.lastPresentMs >= kRefreshMs) Draw(sdl.shownPage);
}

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

}  // namespace

namespace backend {

void Open() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // A 320x200 picture needs no graphics driver: the software renderer on the
    // window system's own framebuffer presents in well under a millisecond and
    // keeps the process small, where an OpenGL driver would load a whole compiler.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ChooseVideoDrivers();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) FailToOpen("no display available", false);
    sdl.window = SDL_CreateWindow("Rotorfire", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  kWindowWidth, kWindowHeight, SDL_WINDOW_RESIZABLE);
    if (sdl.window == nullptr) FailToOpen("the window could not be created", true);
    sdl.renderer = SDL_CreateRenderer(sdl.window, -1, 0);
    if (sdl.renderer == nullptr) FailToOpen("no renderer for the window", true);
    sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
    if (sdl.texture == nullptr) FailToOpen("no texture for the screen", true);
    SDL_RenderSetLogicalSize(sdl.renderer, kWindowWidth, kWindowHeight);
    BuildColourTable();
    sdl.mouseX = sdl.mouseY = sdl.mouseButtons = 0;
    sdl.keyBufferCount = 0;
    PumpEvents();
}

void Close() {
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

// The keys are read right after the frame's mouse poll, which pumped the events.
bool KeyDown(int virtualKey) {
    SDL_Scancode code = ScancodeOf(virtualKey);
    if (sdl.window == nullptr || code == SDL_SCANCODE_UNKNOWN) return false;
    if (SDL_GetKeyboardFocus() != sdl.window) return false;
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    // Both Enter keys share one virtual-key code.
    if (virtualKey == kVkReturn && keys[SDL_SCANCODE_KP_ENTER] != 0) return true;
    return keys[code] != 0;
}

void MouseState(int32_t& x, int32_t& y, int32_t& buttons) {
    PumpEvents();
    x = sdl.mouseX;
    y = sdl.mouseY;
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

void Delay(uint32_t milliseconds) {
    const uint64_t end = NowMs() + milliseconds;
    for (;;) {
        PumpEvents();
        uint64_t now = NowMs();
        RefreshIfDue(now);
        if (now >= end) return;
        uint64_t left = end - now;
        SDL_Delay(static_cast<uint32_t>(left < kDelaySliceMs ? left : kDelaySliceMs));
    }
}

// The system's millisecond tick count, which differs from run to run.
uint32_t TickCount() {
    return static_cast<uint32_t>(NowMs());
}

}  // namespace backend
