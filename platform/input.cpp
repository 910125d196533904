#include "platform/input.h"

#include "platform/backend.h"
#include "platform/sound_output.h"
#include "platform/virtual_stick.h"

namespace input {
namespace {

constexpr int kVirtualKeys = 256;
constexpr int kKeyBufferSize = 64;
constexpr int kPadButtons = static_cast<int>(PadButton::Count);

// The game's key each pad button stands for; Start pauses instead.
constexpr int PadButtonKey(PadButton button) {
    switch (button) {
        case PadButton::A:
        case PadButton::RightTrigger:
            return kVkRightControl;
        case PadButton::B:
        case PadButton::LeftTrigger:
            return kVkSpace;
        case PadButton::RightShoulder:
            return kVkA;
        case PadButton::LeftShoulder:
            return kVkS;
        case PadButton::DpadUp:
            return kVkE;
        case PadButton::DpadDown:
            return kVkW;
        case PadButton::Y:
            return kVkH;
        case PadButton::X:
            return kVkC;
        case PadButton::Back:
            return kVkReturn;
        default:
            return 0;
    }
}

struct InputState {
    bool keyDown[kKeyCount];               // the keyboard, by place
    bool padHeld[kMostPads][kPadButtons];  // each pad's buttons
    bool gameKeyWasDown[kVirtualKeys];     // the combined state when last noted
    bool pendingPress[kVirtualKeys];       // a toggle's press not yet reported
    int32_t pointerX, pointerY;            // the desktop pointer, window units
    VirtualStick stick;
    bool padHasStick;  // a pad moved last: with the classic mouse its stick is read
    int32_t mouseButtons;
    int keyBufferCount;
    uint32_t typedKeys;
    bool keysFillBuffer;
    Screen screen;
    bool paused;
    bool quitRequested;
    bool stopRequested;
    MenuChoice menuChoice;
};

InputState state = {};

const SessionSettings& CurrentSettings() {
    return Settings();
}

// The virtual-key code the keyboard reports for a key, or 0.
int VirtualKeyOf(Key key) {
    if (key == Key::NumpadEnter) return kVkReturn;  // both Enter keys share one code
    for (const GameKey& gameKey : kGameKeys) {
        if (gameKey.key == key) return gameKey.virtualKey;
    }
    return 0;
}

bool KeyboardHolds(int virtualKey) {
    for (int number = 1; number < kKeyCount; ++number) {
        if (state.keyDown[number] && VirtualKeyOf(static_cast<Key>(number)) == virtualKey) {
            return true;
        }
    }
    return false;
}

bool PadsHold(int virtualKey) {
    for (const auto& pad : state.padHeld) {
        for (int button = 0; button < kPadButtons; ++button) {
            if (pad[button] && PadButtonKey(static_cast<PadButton>(button)) == virtualKey) {
                return true;
            }
        }
    }
    return false;
}

bool HeldNow(int virtualKey) {
    return KeyboardHolds(virtualKey) || PadsHold(virtualKey);
}

// A key of the game went down or up somewhere: a press that starts now is kept
// for the next poll, however short it is.
void NoteGameKey(int virtualKey) {
    if (virtualKey <= 0 || virtualKey >= kVirtualKeys) return;
    const bool down = HeldNow(virtualKey);
    if (down && !state.gameKeyWasDown[virtualKey]) state.pendingPress[virtualKey] = true;
    state.gameKeyWasDown[virtualKey] = down;
}

// The keys that a console keyboard buffer receives: letters, digits, arrows,
// Space, Enter and Escape.
bool BufferedKey(Key key) {
    return (key >= Key::A && key <= Key::Digit0) || key == Key::Enter || key == Key::Escape ||
           key == Key::Space || (key >= Key::ArrowRight && key <= Key::ArrowUp) ||
           key == Key::NumpadEnter || (key >= Key::Numpad1 && key <= Key::Numpad0);
}

// The front end's own keys: they steer the program, not the game, and never
// enter the keyboard buffer.
bool IsFrontEndKey(Key key) {
    return key == Key::P || key == Key::Pause || key == Key::R || key == Key::M ||
           key == Key::F11 || key == Key::F12;
}

// The summary has its own keys and the end screens none: a pause there would only
// hide them.
bool CanPause() {
    return state.screen == Screen::Flight;
}

void HandleFrontEndKey(Key key) {
    switch (key) {
        case Key::P:
        case Key::Pause:
            if (CanPause()) SetPaused(!state.paused);
            break;
        case Key::R:
            if (state.screen == Screen::Summary) {
                state.menuChoice = MenuChoice::FlySameWorld;
            } else if (!CurrentSettings().classicMouse) {
                CentreStick(state.stick);
            }
            break;
        case Key::M:
            SetMuted(!CurrentSettings().mute);
            break;
        case Key::F11:
            backend::ToggleFullscreen();
            break;
        case Key::F12:
            backend::SaveScreenshot();
            break;
        default:
            break;
    }
}

MenuChoice SummaryChoiceOf(Key key) {
    switch (key) {
        case Key::Enter:
        case Key::NumpadEnter:
            return MenuChoice::FlyNewWorld;
        case Key::Escape:
            return MenuChoice::Quit;
        default:
            return MenuChoice::None;
    }
}

void ReleaseKeyboard() {
    for (bool& down : state.keyDown)
        down = false;
    for (int virtualKey = 1; virtualKey < kVirtualKeys; ++virtualKey) {
        state.pendingPress[virtualKey] = false;
        state.gameKeyWasDown[virtualKey] = PadsHold(virtualKey);
    }
}

}  // namespace

// ---- Events ------------------------------------------------------------------

void KeyDown(Key key, bool repeat) {
    const int number = static_cast<int>(key);
    if (number <= 0 || number >= kKeyCount) return;
    // Held keys repeat into the buffer, as a console keyboard does.
    if (state.keysFillBuffer && BufferedKey(key) && !IsFrontEndKey(key)) TypeKey();
    if (repeat && state.keyDown[number]) return;
    state.keyDown[number] = true;
    if (key == Key::Escape) state.stopRequested = true;
    if (state.screen == Screen::Summary) {
        const MenuChoice choice = SummaryChoiceOf(key);
        if (choice != MenuChoice::None) state.menuChoice = choice;
    }
    if (IsFrontEndKey(key)) {
        HandleFrontEndKey(key);
        return;
    }
    NoteGameKey(VirtualKeyOf(key));
}

void KeyUp(Key key) {
    const int number = static_cast<int>(key);
    if (number <= 0 || number >= kKeyCount) return;
    state.keyDown[number] = false;
    NoteGameKey(VirtualKeyOf(key));
}

void PointerAt(int32_t x, int32_t y) {
    state.pointerX = x;
    state.pointerY = y;
    state.padHasStick = false;
}

void StickAt(int32_t x, int32_t y) {
    state.stick.x = x;
    state.stick.y = y;
    state.padHasStick = false;
}

void StickMotion(int32_t dx, int32_t dy) {
    MoveStick(state.stick, dx, dy);
    state.padHasStick = false;
}

void MouseButton(int32_t bit, bool down) {
    if (down) {
        state.mouseButtons |= bit;
    } else {
        state.mouseButtons &= ~bit;
    }
}

void PadButtonChanged(int pad, PadButton button, bool down) {
    const int index = static_cast<int>(button);
    if (pad < 0 || pad >= kMostPads || index < 0 || index >= kPadButtons) return;
    if (state.padHeld[pad][index] == down) return;
    state.padHeld[pad][index] = down;
    if (button == PadButton::Start) {
        if (down && CanPause()) SetPaused(!state.paused);
        return;
    }
    NoteGameKey(PadButtonKey(button));
}

void PadStick(int pad, double x, double y) {
    if (pad < 0 || pad >= kMostPads) return;
    DeflectStick(state.stick, x, y);
    state.padHasStick = true;
}

void PadGone(int pad) {
    if (pad < 0 || pad >= kMostPads) return;
    for (int button = 0; button < kPadButtons; ++button)
        PadButtonChanged(pad, static_cast<PadButton>(button), false);
    state.padHasStick = false;
}

// It reads no keys unfocused: flying on would be flying blind.
void FocusLost() {
    state.mouseButtons = 0;
    ReleaseKeyboard();
    if (CanPause()) SetPaused(true);
    backend::PointerCaptureMayChange();
}

// Nothing more is shown or heard from the moment the player closes the window;
// the game loop finishes the game after the frame in progress.
void CloseRequested() {
    state.quitRequested = true;
    StopShowing();
}

void MenuChosen(MenuChoice choice) {
    if (state.screen == Screen::Summary) state.menuChoice = choice;
}

// ---- The front end's state ---------------------------------------------------

void StartGame() {
    const bool wasPaused = state.paused;
    // Keys held across the start still count as held, but no earlier press does.
    for (int virtualKey = 1; virtualKey < kVirtualKeys; ++virtualKey) {
        state.pendingPress[virtualKey] = false;
        state.gameKeyWasDown[virtualKey] = HeldNow(virtualKey);
    }
    state.padHasStick = false;
    state.mouseButtons = 0;
    state.keyBufferCount = 0;
    state.menuChoice = MenuChoice::None;
    state.stopRequested = false;
    CentreStick(state.stick);
    state.paused = false;
    state.screen = Screen::Flight;
    if (wasPaused) {
        PauseSound(false);
        backend::PauseChanged(false);
    }
    backend::PointerCaptureMayChange();
}

void SetScreen(Screen screen) {
    if (state.screen == screen) return;
    if (screen != Screen::Flight && state.paused) SetPaused(false);
    state.screen = screen;
    state.menuChoice = MenuChoice::None;
    backend::PointerCaptureMayChange();
}

Screen CurrentScreen() {
    return state.screen;
}

bool Paused() {
    return state.paused;
}

void SetPaused(bool paused) {
    if (state.paused == paused) return;
    state.paused = paused;
    PauseSound(paused);
    backend::PauseChanged(paused);
    backend::PointerCaptureMayChange();
}

bool QuitRequested() {
    return state.quitRequested;
}

MenuChoice TakeMenuChoice() {
    const MenuChoice choice = state.menuChoice;
    state.menuChoice = MenuChoice::None;
    return choice;
}

bool TakeStopRequest() {
    const bool requested = state.stopRequested;
    state.stopRequested = false;
    return requested;
}

bool WantsPointerCaptured(bool focused) {
    return !CurrentSettings().classicMouse && focused && !state.paused &&
           state.screen == Screen::Flight && !state.quitRequested;
}

bool UsesKey(Key key) {
    if (IsFrontEndKey(key)) return key != Key::F11 && key != Key::F12;
    if (state.screen == Screen::Summary) return SummaryChoiceOf(key) != MenuChoice::None;
    return VirtualKeyOf(key) != 0;
}

// ---- What the game reads -----------------------------------------------------

bool GameKeyDown(int virtualKey) {
    if (virtualKey <= 0 || virtualKey >= kVirtualKeys) return false;
    // A player who asked to quit has left the flight, as with Escape.
    if (virtualKey == kVkEscape && state.quitRequested) return true;
    if (CurrentSettings().classicKeys || !IsToggleKey(virtualKey)) return HeldNow(virtualKey);
    const bool pressed = state.pendingPress[virtualKey];
    state.pendingPress[virtualKey] = false;
    return pressed;
}

void MouseState(int32_t& x, int32_t& y, int32_t& buttons) {
    const bool stick = !CurrentSettings().classicMouse || state.padHasStick;
    x = stick ? state.stick.x : state.pointerX;
    y = stick ? state.stick.y : state.pointerY;
    buttons = state.mouseButtons;
}

bool KeyPressed() {
    // A quit ends the victory spin as a key would.
    return state.keyBufferCount > 0 || state.quitRequested;
}

void FlushKeyBuffer() {
    state.keyBufferCount = 0;
}

int KeyBufferCount() {
    return state.keyBufferCount;
}

void TypeKey() {
    ++state.typedKeys;
    if (state.keyBufferCount < kKeyBufferSize) ++state.keyBufferCount;
}

uint32_t TypedKeyCount() {
    return state.typedKeys;
}

// ---- Helpers -----------------------------------------------------------------

int32_t ToWindowUnits(int64_t position, int64_t start, int64_t extent, int32_t units) {
    if (extent <= 0) return 0;
    const int64_t scaled = (position - start) * units / extent;
    return scaled < 0 ? 0 : scaled >= units ? units - 1 : static_cast<int32_t>(scaled);
}

void Reset() {
    state = {};
    state.keysFillBuffer = true;
    CentreStick(state.stick);
}

void KeysFillBuffer(bool fill) {
    state.keysFillBuffer = fill;
}

}  // namespace input
