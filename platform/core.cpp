// The platform's shared core: pages, palette, font, text and random numbers.
// Presentation, input and time come from the backend linked in (backend.h).
#include <array>
#include <cstring>

#include "platform/backend.h"
#include "platform/font8x8.h"
#include "platform/input.h"
#include "platform/input_tape.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/session.h"
#include "platform/sound_output.h"

namespace {

struct Screen {
    uint8_t pages[kPageCount][kScreenWidth * kScreenHeight];
    int activePage;
    int visualPage;
    uint8_t colour;
    int16_t justifyHorizontal;
    int16_t justifyVertical;
};

Screen screen = {};
Mt19937 generator;

struct SeedChoice {
    bool fixed;  // UseSeed was called: Randomize ignores the clock
    uint32_t fixedSeed;
    uint32_t lastSeed;  // what the last Randomize used
    bool once;          // UseSeedOnce was called: the next Randomize uses onceSeed
    uint32_t onceSeed;
};
SeedChoice seeds = {};

struct Tape {
    TapeMode mode;
    FrameInput frame;         // being recorded, or being played
    uint32_t typedBefore;     // the backend's count of typed keys when the frame began
    uint32_t spinPolls;       // KeyPressed polls that found no key (recording)
    bool spinKeySeen;         // recording: the poll that found the key has come
    uint32_t spinPassesLeft;  // playing: polls before KeyPressed reports the key
};
Tape tape = {};

constexpr int kMessageChars = 40;           // a line across the screen
constexpr uint64_t kMessageShownMs = 2000;  // a message stays this long

struct Message {
    char lines[2][kMessageChars + 1];
    uint64_t untilMs;
    bool shown;
};

struct Session {
    SessionSettings settings;
    bool showing = true;  // false once the player asked to quit
    bool silent;          // frames run unseen and unheard: a seek
    const Overlay* frontOverlay;
    const Overlay* screenOverlay;  // the help or the settings
    Overlay pauseOverlay;
    bool pauseOverlayBuilt;
    Message message;
    Overlay composed;  // the overlay on display with the message over it
};
Session session = {};

constexpr uint32_t kPausedWaitMs = 250;  // a paused game wakes this often when nothing happens
constexpr uint64_t kSoundTailMs = 2000;  // the summary lets the end screen's sound ring out

// A message past its time leaves the picture even while nothing else changes it.
void RedrawIfMessageEnded() {
    if (session.message.shown && backend::NowMs() >= session.message.untilMs) {
        session.message.shown = false;
        backend::PictureChanged();
    }
}

// A line of a message, cut from the left when too long (a path's end says most).
void SetMessageLine(char (&line)[kMessageChars + 1], std::string_view text) {
    if (text.size() > kMessageChars) {
        text = text.substr(text.size() - (kMessageChars - 3));
        std::memcpy(line, "...", 3);
        std::memcpy(line + 3, text.data(), text.size());
        line[kMessageChars] = '\0';
        return;
    }
    std::memcpy(line, text.data(), text.size());
    line[text.size()] = '\0';
}

bool OnScreen(int32_t x, int32_t y) {
    return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight;
}

// Where the drawing calls write, worked out whenever a page changes rather than
// at every pixel: the active page's bytes, and whether that page is on display.
struct DrawingTarget {
    uint8_t* bytes;
    bool shown;
};
DrawingTarget target = {screen.pages[0], true};

// Whether pictures and sounds reach the player now: not once the player asked to
// quit, nor while frames run silently (a jump in time).
bool Showing() {
    return session.showing && !session.silent;
}

void AimDrawing() {
    target = {screen.pages[screen.activePage], screen.activePage == screen.visualPage && Showing()};
}

uint8_t* ActiveBytes() {
    return target.bytes;
}

struct WriteWatch {
    uint32_t everyWrites;
    uint32_t writes;
    VisibleWritesObserver onWrites;
    void* context;
};
WriteWatch watch = {};

// Out of line, as only the end screens and the first frame draw on the page on display.
[[gnu::noinline]] void NoteShownPageWrite() {
    backend::VisiblePageWritten(screen.pages[screen.visualPage]);
    if (watch.onWrites != nullptr && ++watch.writes >= watch.everyWrites) {
        watch.writes = 0;
        watch.onWrites(screen.pages[screen.visualPage], watch.context);
    }
}

// Writes on the page on display must reach the window even without a flip.
inline void NoteWrite() {
    if (target.shown) NoteShownPageWrite();
}

// The part of the range from a to b, in either order, that lies in 0 to size - 1;
// false when none does.
bool ClipToScreen(int32_t a, int32_t b, int32_t size, int32_t& low, int32_t& high) {
    low = a < b ? a : b;
    high = a < b ? b : a;
    if (low < 0) low = 0;
    if (high >= size) high = size - 1;
    return low <= high;
}

void PlotClipped(int32_t x, int32_t y) {
    if (OnScreen(x, y)) ActiveBytes()[y * kScreenWidth + x] = screen.colour;
}

// Sixteen bytes, stored at once.
typedef uint8_t Block16 __attribute__((vector_size(16)));

template <typename Word>
void Store(uint8_t* out, Word word) {
    std::memcpy(out, &word, sizeof word);
}

// Most runs are a few dozen bytes, which plain stores write sooner than a string
// instruction gets going; the last store of each size may overlap the one before.
void FillRun(uint8_t* out, int32_t count, uint8_t colour) {
    const uint64_t eight = colour * 0x0101010101010101ull;
    if (count >= 16) {
        Block16 sixteen = {};
        sixteen += colour;
        uint8_t* const last = out + count - 16;
        for (; out < last; out += 16)
            Store(out, sixteen);
        Store(last, sixteen);
    } else if (count >= 8) {
        Store(out, eight);
        Store(out + count - 8, eight);
    } else if (count >= 4) {
        Store(out, static_cast<uint32_t>(eight));
        Store(out + count - 4, static_cast<uint32_t>(eight));
    } else if (count >= 2) {
        Store(out, static_cast<uint16_t>(eight));
        Store(out + count - 2, static_cast<uint16_t>(eight));
    } else if (count == 1) {
        *out = colour;
    }
}

// Each glyph row, leftmost pixel in its high bit, as a mask over eight bytes of a
// page row: 0xFF for a set pixel, in memory order.
struct GlyphRowMasks {
    uint64_t masks[256];
};

constexpr GlyphRowMasks MakeGlyphRowMasks() {
    GlyphRowMasks table = {};
    for (int bits = 0; bits < 256; ++bits) {
        std::array<uint8_t, 8> bytes = {};
        for (int bit = 0; bit < 8; ++bit) {
            if (bits & (0x80 >> bit)) bytes[static_cast<size_t>(bit)] = 0xFF;
        }
        table.masks[bits] = __builtin_bit_cast(uint64_t, bytes);
    }
    return table;
}

constexpr GlyphRowMasks kGlyphRowMasks = MakeGlyphRowMasks();

// The standard VGA default palette in 6-bit steps: the 16 EGA colours, 16 greys,
// nine 24-colour hue wheels (three intensities by three saturations), 8 blacks.
struct Palette {
    PaletteEntry entries[256];

    Palette() : entries{} {
        static const uint8_t ega[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                           {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                           {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                           {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
        static const uint8_t greys[16] = {0,  5,  8,  11, 14, 17, 20, 24,
                                          28, 32, 36, 40, 45, 50, 56, 63};
        static const uint8_t levels[9][5] = {
            {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
            {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
            {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
        int index = 0;
        for (const auto& rgb : ega)
            Set(index++, rgb[0], rgb[1], rgb[2]);
        for (uint8_t grey : greys)
            Set(index++, grey, grey, grey);
        for (const auto& level : levels) {
            // Blue, magenta, red, yellow, green, cyan and back, four steps each.
            for (int step = 0; step < 24; ++step) {
                int segment = step / 4;
                int rise = step % 4;
                int red = 0, green = 0, blue = 0;
                switch (segment) {
                    case 0:
                        red = rise, green = 0, blue = 4;
                        break;
                    case 1:
                        red = 4, green = 0, blue = 4 - rise;
                        break;
                    case 2:
                        red = 4, green = rise, blue = 0;
                        break;
                    case 3:
                        red = 4 - rise, green = 4, blue = 0;
                        break;
                    case 4:
                        red = 0, green = 4, blue = rise;
                        break;
                    default:
                        red = 0, green = 4 - rise, blue = 4;
                        break;
                }
                Set(index++, level[red], level[green], level[blue]);
            }
        }
    }

    void Set(int index, uint8_t red, uint8_t green, uint8_t blue) {
        entries[index] = {static_cast<uint8_t>(red * 4), static_cast<uint8_t>(green * 4),
                          static_cast<uint8_t>(blue * 4)};
    }
};

const Palette palette;

}  // namespace

namespace core {
const uint8_t* PageBytes(int page) {
    return screen.pages[page];
}
int ActivePage() {
    return screen.activePage;
}
int VisualPage() {
    return screen.visualPage;
}
void ResetPages() {
    std::memset(&screen, 0, sizeof(screen));
    screen.colour = 15;
    AimDrawing();
}
const Overlay* OverlayOnDisplay() {
    const Overlay* shown = session.frontOverlay;
    if (session.screenOverlay != nullptr) {
        shown = session.screenOverlay;
    } else if (input::Paused()) {
        if (!session.pauseOverlayBuilt) {
            const bool english = session.settings.language == Language::English;
            BuildPauseOverlay(session.pauseOverlay, english ? "PAUSED" : "PAUZA");
            session.pauseOverlayBuilt = true;
        }
        shown = &session.pauseOverlay;
    }
    if (!session.message.shown) return shown;
    if (backend::NowMs() >= session.message.untilMs) {
        session.message.shown = false;
        return shown;
    }
    if (shown != nullptr) {
        std::memcpy(&session.composed, shown, sizeof(session.composed));
    } else {
        ClearOverlay(session.composed, false);
    }
    OverlayMessage(session.composed, session.message.lines[0], session.message.lines[1]);
    return &session.composed;
}
const Overlay* FrontOverlay() {
    return session.frontOverlay;
}
void ResetSession() {
    session.showing = true;
    session.silent = false;
    seeds.once = false;
    session.frontOverlay = nullptr;
    session.screenOverlay = nullptr;
    session.message = {};
    AimDrawing();
}
void NoteFullscreen(bool fullscreen) {
    session.settings.fullscreen = fullscreen;
}
void NoteWindowSize(int32_t width, int32_t height) {
    session.settings.windowWidth = width;
    session.settings.windowHeight = height;
}
}  // namespace core

const PaletteEntry& PaletteColour(uint8_t index) {
    return palette.entries[index];
}

// The window itself is opened by the front end before the first game
// (OpenDisplay); a game only starts on it. A game started silently (a state's
// world, replayed from its start) touches neither the window nor the player's
// keys: only the pages and the keyboard buffer start afresh.
void InitGraph(int16_t, int16_t, std::string_view) {
    core::ResetPages();
    input::SetKeyBufferCount(0);
    if (session.silent) return;
    session.frontOverlay = nullptr;
    input::StartGame();
    backend::Open();
    if (Showing()) backend::Present(screen.pages[screen.visualPage]);
}

void SetActivePage(int16_t page) {
    if (page < 0 || page >= kPageCount) return;
    screen.activePage = page;
    AimDrawing();
}

void SetVisualPage(int16_t page) {
    if (page < 0 || page >= kPageCount) return;
    screen.visualPage = page;
    AimDrawing();
    if (Showing()) backend::Present(screen.pages[page]);
}

void ClearDevice() {
    std::memset(ActiveBytes(), 0, kScreenWidth * kScreenHeight);
    NoteWrite();
}

void PutPixel(int32_t x, int32_t y, uint8_t colour) {
    if (!OnScreen(x, y)) return;
    ActiveBytes()[y * kScreenWidth + x] = colour;
    NoteWrite();
}

void PutRun(int32_t x1, int32_t x2, int32_t y, uint8_t colour) {
    if (y < 0 || y >= kScreenHeight) return;
    int32_t left = 0, right = 0;
    if (!ClipToScreen(x1, x2, kScreenWidth, left, right)) return;
    FillRun(ActiveBytes() + y * kScreenWidth + left, right - left + 1, colour);
    NoteWrite();
}

uint8_t GetPixel(int32_t x, int32_t y) {
    if (!OnScreen(x, y)) return 0;
    return ActiveBytes()[y * kScreenWidth + x];
}

void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (x1 == x2) {
        // Vertical lines (every span of the game) are clipped before the walk.
        if (x1 < 0 || x1 >= kScreenWidth) return;
        int32_t top = 0, bottom = 0;
        if (!ClipToScreen(y1, y2, kScreenHeight, top, bottom)) return;
        const uint8_t colour = screen.colour;
        uint8_t* pixel = ActiveBytes() + top * kScreenWidth + x1;
        for (int32_t y = top; y <= bottom; ++y, pixel += kScreenWidth)
            *pixel = colour;
        NoteWrite();
        return;
    }
    // Bresenham in 64 bits, so no coordinates can overflow.
    int64_t x = x1, y = y1;
    int64_t dx = x2 > x1 ? int64_t{x2} - x1 : int64_t{x1} - x2;
    int64_t dy = y2 > y1 ? int64_t{y1} - y2 : int64_t{y2} - y1;
    int64_t stepX = x1 < x2 ? 1 : -1, stepY = y1 < y2 ? 1 : -1;
    int64_t error = dx + dy;
    for (;;) {
        if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight) {
            PlotClipped(static_cast<int32_t>(x), static_cast<int32_t>(y));
        }
        if (x == x2 && y == y2) break;
        int64_t doubled = 2 * error;
        if (doubled >= dy) error += dy, x += stepX;
        if (doubled <= dx) error += dx, y += stepY;
    }
    NoteWrite();
}

void SetColor(uint8_t colour) {
    screen.colour = colour;
}
uint8_t GetColor() {
    return screen.colour;
}
int16_t GetMaxX() {
    return kScreenWidth - 1;
}

void CloseGraph() {
    backend::Close();
}

// There is no stroke font: the built-in 8x8 font stays in force.
void SetTextStyle(int16_t, int16_t, int16_t) {}

void SetTextJustify(int16_t horizontal, int16_t vertical) {
    screen.justifyHorizontal = horizontal;
    screen.justifyVertical = vertical;
}

void OutTextXY(int32_t x, int32_t y, std::string_view text) {
    const int64_t width = 8 * static_cast<int64_t>(text.size());
    // Horizontal 0 left, 1 centre, 2 right; vertical 0 bottom, 1 centre, 2 top.
    int64_t left = x;
    if (screen.justifyHorizontal == 1) left = x - width / 2;
    if (screen.justifyHorizontal == 2) left = x - width;
    int64_t top = y;
    if (screen.justifyVertical == 1) top = y - 4;
    if (screen.justifyVertical == 0) top = y - 8;
    uint8_t* const page = ActiveBytes();
    const uint8_t colour = screen.colour;
    const uint64_t pattern = colour * 0x0101010101010101ull;
    for (size_t i = 0; i < text.size(); ++i) {
        auto code = static_cast<unsigned char>(text[i]);
        if (code >= 128) continue;
        const uint8_t* glyph = kFontGlyphs[code];
        int64_t column = left + 8 * static_cast<int64_t>(i);
        if (column >= kScreenWidth) break;
        // A character wholly on the screen needs no test per pixel.
        const bool whole =
            column >= 0 && column + 7 < kScreenWidth && top >= 0 && top + 7 < kScreenHeight;
        for (int row = 0; row < 8; ++row) {
            const uint8_t bits = glyph[row];
            if (bits == 0) continue;
            const int64_t py = top + row;
            if (whole) {
                // The row's eight pixels at once: the set ones take the colour, the
                // others keep the bytes they had.
                uint8_t* out = page + py * kScreenWidth + column;
                uint64_t pixels = 0;
                std::memcpy(&pixels, out, 8);
                const uint64_t mask = kGlyphRowMasks.masks[bits];
                pixels = (pixels & ~mask) | (pattern & mask);
                std::memcpy(out, &pixels, 8);
                continue;
            }
            if (py < 0 || py >= kScreenHeight) continue;
            for (int bit = 0; bit < 8; ++bit) {
                const int64_t px = column + bit;
                if ((bits & (0x80 >> bit)) && px >= 0 && px < kScreenWidth) {
                    page[py * kScreenWidth + px] = colour;
                }
            }
        }
    }
    NoteWrite();
}

int16_t GetAsyncKeyState(int virtualKey) {
    const int bit = GameKeyIndex(virtualKey);
    bool down = false;
    if (tape.mode == TapeMode::Play) {
        down = bit >= 0 && (tape.frame.keys & (1u << bit)) != 0;
    } else {
        down = input::GameKeyDown(virtualKey);
        if (tape.mode == TapeMode::Record && down && bit >= 0) {
            tape.frame.keys = static_cast<uint16_t>(tape.frame.keys | (1u << bit));
        }
    }
    return down ? static_cast<int16_t>(-32768) : 0;
}

// The window keeps answering while a demo plays: the devices are still polled,
// their reads set aside.
void GetMouseState(int32_t& x, int32_t& y, int32_t& buttons) {
    if (Showing()) {
        backend::PumpAtMousePoll();
    } else {
        backend::PumpWhileSilent();
    }
    input::MouseState(x, y, buttons);
    if (tape.mode == TapeMode::Play) {
        x = tape.frame.mouseX;
        y = tape.frame.mouseY;
        buttons = tape.frame.mouseButtons;
    } else if (tape.mode == TapeMode::Record) {
        tape.frame.mouseX = x;
        tape.frame.mouseY = y;
        tape.frame.mouseButtons = buttons;
    }
}

bool KeyPressed() {
    backend::PumpAtKeyPoll();
    const bool pressed = input::KeyPressed();
    if (tape.mode == TapeMode::Play) {
        if (tape.spinPassesLeft == 0) return true;
        --tape.spinPassesLeft;
        return false;
    }
    if (tape.mode == TapeMode::Record && !tape.spinKeySeen) {
        if (pressed) {
            tape.spinKeySeen = true;
        } else if (tape.spinPolls < UINT32_MAX - 1) {
            ++tape.spinPolls;
        }
    }
    return pressed;
}

// Keys already typed are emptied too.
void FlushKeyBuffer() {
    backend::PumpAtFlush();
    input::FlushKeyBuffer();
}

void Delay(uint32_t milliseconds) {
    if (Showing()) backend::Delay(milliseconds);
}

void Randomize() {
    seeds.lastSeed = seeds.once    ? seeds.onceSeed
                     : seeds.fixed ? seeds.fixedSeed
                                   : backend::TickCount();
    seeds.once = false;
    SeedMt19937(generator, seeds.lastSeed);
}

int32_t Random(int32_t range) {
    if (range <= 0) return 0;
    uint64_t draw = NextMt19937(generator);
    return static_cast<int32_t>((draw * static_cast<uint64_t>(range)) >> 32);
}

void ConfigureSession(const SessionSettings& settings) {
    session.settings = settings;
    backend::Configure();
}

const SessionSettings& Settings() {
    return session.settings;
}

void SetMuted(bool muted) {
    session.settings.mute = muted;
    SetSoundMuted(muted);
}

void ChangeSettings(const SessionSettings& wanted) {
    const SessionSettings before = session.settings;
    session.settings = wanted;
    // The run's nature and the window's present state are not the settings' to change.
    session.settings.windowless = before.windowless;
    session.settings.verbose = before.verbose;
    session.settings.gamepads = before.gamepads;
    session.settings.windowWidth = before.windowWidth;
    session.settings.windowHeight = before.windowHeight;
    session.settings.integerScale = before.integerScale;
    session.settings.fullscreen = before.fullscreen;
    if (wanted.mute != before.mute) SetSoundMuted(wanted.mute);
    if (wanted.volume != before.volume) SetSoundVolume(wanted.volume);
    if (wanted.language != before.language) session.pauseOverlayBuilt = false;
    if (wanted.fullscreen != before.fullscreen) backend::ToggleFullscreen();
    backend::PointerCaptureMayChange();
    backend::PictureChanged();
}

bool OpenDisplay(std::string& error) {
    return backend::OpenDisplay(error);
}

bool SeedAskedByHost(uint32_t& seed) {
    return backend::SeedAskedByHost(seed);
}

void UseSeed(uint32_t seed) {
    seeds.fixed = true;
    seeds.fixedSeed = seed;
}

void UseClockSeed() {
    seeds.fixed = false;
}

uint32_t SeedInUse() {
    return seeds.lastSeed;
}

void UseSeedOnce(uint32_t seed) {
    seeds.once = true;
    seeds.onceSeed = seed;
}

void SetSeedInUse(uint32_t seed) {
    seeds.lastSeed = seed;
}

const uint8_t* ShownPage() {
    return screen.pages[screen.visualPage];
}

void ShowOverlay(const Overlay* overlay) {
    session.frontOverlay = overlay;
    backend::PictureChanged();
}

void ShowMessage(std::string_view first, std::string_view second) {
    SetMessageLine(session.message.lines[0], first);
    SetMessageLine(session.message.lines[1], second);
    session.message.untilMs = backend::NowMs() + kMessageShownMs;
    session.message.shown = true;
    backend::PictureChanged();
}

void SetScreenResponder(ScreenResponder responder) {
    input::SetScreenResponder(responder);
}

void ShowScreenOverlay(const Overlay* overlay) {
    session.screenOverlay = overlay;
    backend::PictureChanged();
}

void CloseFrontScreen() {
    input::CloseScreen();
}

void PlaySound(Sound sound) {
    if (Showing()) QueueSound(sound);
}

void SetRotorSound(int16_t speed, int16_t health) {
    if (Showing()) QueueRotor(speed, health);
}

void WaitWhilePaused() {
    while (input::Paused() && !input::QuitRequested()) {
        backend::WaitForInput(kPausedWaitMs);
        RedrawIfMessageEnded();
    }
}

bool GamePaused() {
    return input::Paused();
}

bool QuitRequested() {
    return input::QuitRequested();
}

void StopShowing() {
    if (!session.showing) return;
    session.showing = false;
    AimDrawing();
    backend::StopShowing();
}

bool StopRequested() {
    return input::TakeStopRequest();
}

MenuChoice WaitForMenuChoice() {
    input::SetScreen(input::Screen::Summary);
    // The end screen's sound rings out, then the device rests until the next game.
    const uint64_t quietAt = backend::NowMs() + kSoundTailMs;
    bool quiet = false;
    MenuChoice choice = input::TakeMenuChoice();
    while (choice == MenuChoice::None && !input::QuitRequested()) {
        if (!quiet && backend::NowMs() >= quietAt) {
            PauseSound(true);
            quiet = true;
        }
        backend::WaitForInput(quiet ? kPausedWaitMs : kSoundTailMs / 4);
        RedrawIfMessageEnded();
        choice = input::TakeMenuChoice();
    }
    if (quiet) PauseSound(false);
    return choice == MenuChoice::None ? MenuChoice::Quit : choice;
}

void SetEndScreenRunning(bool running) {
    input::SetScreen(running ? input::Screen::EndScreen : input::Screen::Flight);
    backend::EndScreenRunning(running);
}

void WatchVisibleWrites(uint32_t everyWrites, VisibleWritesObserver onWrites, void* context) {
    watch = {everyWrites > 0 ? everyWrites : 1, 0, onWrites, context};
}

void SetTapeMode(TapeMode mode) {
    tape = {};
    tape.mode = mode;
    tape.typedBefore = input::TypedKeyCount();
}

TapeMode CurrentTapeMode() {
    return tape.mode;
}

FrameInput TakeRecordedFrame() {
    FrameInput taken = tape.frame;
    const uint32_t typed = input::TypedKeyCount();
    const uint32_t during = typed - tape.typedBefore;
    taken.typedKeys = static_cast<uint8_t>(during > 64 ? 64 : during);
    tape.typedBefore = typed;
    tape.frame = {};
    return taken;
}

void SetNextFrameInput(const FrameInput& input) {
    tape.frame = input;
}

uint32_t RecordedSpinPasses() {
    return tape.spinPolls;
}

void SetSpinPasses(uint32_t passes) {
    tape.spinPassesLeft = passes;
}

void SavePlatformState(PlatformState& state) {
    state.random = generator;
    state.colour = screen.colour;
    state.justifyHorizontal = screen.justifyHorizontal;
    state.justifyVertical = screen.justifyVertical;
    state.activePage = static_cast<uint8_t>(screen.activePage);
    state.visualPage = static_cast<uint8_t>(screen.visualPage);
    state.keyBufferCount = static_cast<uint8_t>(input::KeyBufferCount());
    input::SaveOnePress(state.pendingPresses, state.notedKeys);
}

void RestorePlatformState(const PlatformState& state, bool presses) {
    generator = state.random;
    if (generator.position > kMtWords) generator.position = kMtWords;
    std::memset(screen.pages, 0, sizeof(screen.pages));
    screen.colour = state.colour;
    screen.justifyHorizontal = state.justifyHorizontal;
    screen.justifyVertical = state.justifyVertical;
    screen.activePage = state.activePage < kPageCount ? state.activePage : 0;
    screen.visualPage = state.visualPage < kPageCount ? state.visualPage : 0;
    AimDrawing();
    input::SetKeyBufferCount(state.keyBufferCount);
    if (presses) input::RestoreOnePress(state.pendingPresses, state.notedKeys);
}

void ResumeInputAfterJump(int32_t mouseX, int32_t mouseY, bool heldKeysUp) {
    input::PutStick(mouseX, mouseY);
    if (heldKeysUp) input::IgnoreHeldKeys();
}

void RunSilently(bool silent) {
    session.silent = silent;
    AimDrawing();
}

void PresentPicture() {
    if (Showing()) backend::Present(screen.pages[screen.visualPage]);
}

void PutShownPage(const uint8_t* pixels) {
    std::memcpy(screen.pages[screen.visualPage], pixels, kScreenWidth * kScreenHeight);
}

void WaitForPlayer(uint32_t milliseconds) {
    backend::WaitForInput(milliseconds);
}

bool ReadQuickSlot(std::vector<uint8_t>& bytes, std::string& error) {
    return backend::ReadQuickSlot(bytes, error);
}

bool WriteQuickSlot(const std::vector<uint8_t>& bytes, std::string& error) {
    return backend::WriteQuickSlot(bytes, error);
}

std::string QuickSlotName() {
    return backend::QuickSlotName();
}

Request TakeRequest() {
    for (;;) {
        const input::Action action = input::TakeRequest();
        using input::Action;
        switch (action) {
            case Action::Count:
                return Request::None;
            case Action::Rewind:
                return Request::Rewind;
            case Action::QuickSave:
                return Request::QuickSave;
            case Action::QuickLoad:
                return Request::QuickLoad;
            case Action::PlayerPause:
                return Request::PlayerPause;
            case Action::PlayerBack:
                return Request::PlayerBack;
            case Action::PlayerAhead:
                return Request::PlayerAhead;
            case Action::StepBack:
                return Request::StepBack;
            case Action::StepAhead:
                return Request::StepAhead;
            case Action::Faster:
                return Request::Faster;
            case Action::Slower:
                return Request::Slower;
            case Action::FirstFrame:
                return Request::FirstFrame;
            case Action::LastFrame:
                return Request::LastFrame;
            case Action::NextEvent:
                return Request::NextEvent;
            case Action::PreviousEvent:
                return Request::PreviousEvent;
            case Action::TakeOver:
                return Request::TakeOver;
            default:
                if (action >= Action::JumpTo0 && action <= Action::JumpTo90) {
                    return static_cast<Request>(static_cast<int>(Request::JumpTo0) +
                                                static_cast<int>(action) -
                                                static_cast<int>(Action::JumpTo0));
                }
                break;  // an action that acts at once: not a request
        }
    }
}

void ClearRequests() {
    input::ClearRequests();
}

bool RewindHeld() {
    return input::ActionHeld(input::Action::Rewind);
}

void ShowReplay(bool replay) {
    input::SetScreen(replay ? input::Screen::Replay : input::Screen::Flight);
}
