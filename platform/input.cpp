#include "platform/input.h"

#include "platform/backend.h"
#include "platform/sound_output.h"
#include "platform/virtual_stick.h"

namespace input {
namespace {

constexpr int kVirtualKeys = 256;
constexpr int kKeyBufferSize = 64;
constexpr int kPadButtons = static_cast<int>(PadButton::Count);
constexpr int kMostRequests = 32;  // actions asked for between two frames; more are dropped

// clang-format off
constexpr Bindings kDefaultBindings = {
    .actions = {
        {Action::Pause,        Context::Flight,   {Key::P, Key::Pause}},
        {Action::Recentre,     Context::Flight,   {Key::R, Key::None}},
        {Action::Mute,         Context::Anywhere, {Key::M, Key::None}},
        {Action::Fullscreen,   Context::Anywhere, {Key::F11, Key::None}},
        {Action::Screenshot,   Context::Anywhere, {Key::F12, Key::None}},
        {Action::FlyNewWorld,  Context::Summary,  {Key::Enter, Key::NumpadEnter}},
        {Action::FlySameWorld, Context::Summary,  {Key::R, Key::None}},
        {Action::Quit,         Context::Summary,  {Key::Escape, Key::None}},
        {Action::Help,         Context::Anywhere, {Key::F1, Key::None}},
        {Action::Settings,     Context::Anywhere, {Key::O, Key::None}},
        {Action::Rewind,       Context::Flight,   {Key::Backspace, Key::None}},
        {Action::QuickSave,    Context::Flight,   {Key::F5, Key::None}},
        {Action::QuickLoad,    Context::Flight,   {Key::F9, Key::None}},
        {Action::PlayerPause,  Context::Replay,   {Key::P, Key::Space}},
        {Action::PlayerBack,   Context::Replay,   {Key::ArrowLeft, Key::None}},
        {Action::PlayerAhead,  Context::Replay,   {Key::ArrowRight, Key::None}},
        {Action::StepBack,     Context::Replay,   {Key::Comma, Key::None}},
        {Action::StepAhead,    Context::Replay,   {Key::Period, Key::None}},
        {Action::Faster,       Context::Replay,   {Key::ArrowUp, Key::None}},
        {Action::Slower,       Context::Replay,   {Key::ArrowDown, Key::None}},
        {Action::FirstFrame,   Context::Replay,   {Key::Home, Key::None}},
        {Action::LastFrame,    Context::Replay,   {Key::End, Key::None}},
        {Action::NextEvent,    Context::Replay,   {Key::N, Key::None}},
        {Action::PreviousEvent, Context::Replay,  {Key::B, Key::None}},
        {Action::TakeOver,     Context::Replay,   {Key::T, Key::None}},
        {Action::JumpTo0,      Context::Replay,   {Key::Digit0, Key::Numpad0}},
        {Action::JumpTo10,     Context::Replay,   {Key::Digit1, Key::Numpad1}},
        {Action::JumpTo20,     Context::Replay,   {Key::Digit2, Key::Numpad2}},
        {Action::JumpTo30,     Context::Replay,   {Key::Digit3, Key::Numpad3}},
        {Action::JumpTo40,     Context::Replay,   {Key::Digit4, Key::Numpad4}},
        {Action::JumpTo50,     Context::Replay,   {Key::Digit5, Key::Numpad5}},
        {Action::JumpTo60,     Context::Replay,   {Key::Digit6, Key::Numpad6}},
        {Action::JumpTo70,     Context::Replay,   {Key::Digit7, Key::Numpad7}},
        {Action::JumpTo80,     Context::Replay,   {Key::Digit8, Key::Numpad8}},
        {Action::JumpTo90,     Context::Replay,   {Key::Digit9, Key::Numpad9}},
    },
    .gameKeys = {
        {kVkEscape, {Key::Escape, Key::None}},          {kVkReturn, {Key::Enter, Key::NumpadEnter}},
        {kVkH, {Key::H, Key::None}},                    {kVkC, {Key::C, Key::None}},
        {kVkS, {Key::S, Key::None}},                    {kVkA, {Key::A, Key::None}},
        {kVkUp, {Key::ArrowUp, Key::None}},             {kVkDown, {Key::ArrowDown, Key::None}},
        {kVkLeft, {Key::ArrowLeft, Key::None}},         {kVkRight, {Key::ArrowRight, Key::None}},
        {kVkRightControl, {Key::ControlRight, Key::None}}, {kVkSpace, {Key::Space, Key::None}},
        {kVkW, {Key::W, Key::None}},                    {kVkE, {Key::E, Key::None}},
    },
    .pad = {
        {kVkRightControl, Action::Count},  // A: gun
        {kVkSpace, Action::Count},         // B: missile
        {kVkC, Action::Count},             // X: cockpit frame
        {kVkH, Action::Count},             // Y: map
        {kVkReturn, Action::Count},        // Back: god mode
        {0, Action::Pause},                // Start
        {kVkS, Action::Count},             // left shoulder: throttle down
        {kVkA, Action::Count},             // right shoulder: throttle up
        {kVkE, Action::Count},             // D-pad up: lock range up
        {kVkW, Action::Count},             // D-pad down: lock range down
        {kVkSpace, Action::Count},         // left trigger: missile
        {kVkRightControl, Action::Count},  // right trigger: gun
        {0, Action::Rewind},               // D-pad left, held
    },
};
// clang-format on

constexpr bool DefaultsInOrder() {
    for (int i = 0; i < kActionCount; ++i) {
        if (static_cast<int>(kDefaultBindings.actions[i].action) != i) return false;
    }
    for (int i = 0; i < kGameKeyCount; ++i) {
        if (kDefaultBindings.gameKeys[i].virtualKey != kGameKeys[i].virtualKey) return false;
        if (kDefaultBindings.gameKeys[i].keys[0] != kGameKeys[i].key) return false;
    }
    return true;
}
static_assert(DefaultsInOrder(), "the default bindings follow Action and kGameKeys");

struct InputState {
    bool keyDown[kKeyCount];               // the keyboard, by place
    bool keyIgnored[kKeyCount];            // held when a jump said so: up until released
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
    Screen screenBelow;  // under the help or the settings: the flight or the summary
    bool resumeOnClose;  // the help or the settings opened over a flight in progress
    bool paused;
    bool quitRequested;
    bool stopRequested;
    MenuChoice menuChoice;
    Action requests[kMostRequests];  // a ring: asked for, not yet taken
    int firstRequest;
    int requestCount;
};

InputState state = {};
Bindings bindings = kDefaultBindings;
ScreenResponder responder = nullptr;

const SessionSettings& CurrentSettings() {
    return Settings();
}

bool Binds(const Key (&keys)[kKeysPerBinding], Key key) {
    return key != Key::None && (keys[0] == key || keys[1] == key);
}

// The virtual-key code the keyboard reports for a key, or 0.
int VirtualKeyOf(Key key) {
    for (const GameKeyBinding& binding : bindings.gameKeys) {
        if (Binds(binding.keys, key)) return binding.virtualKey;
    }
    return 0;
}

bool CountsOn(Context context, Screen screen) {
    switch (context) {
        case Context::Flight:
            return screen == Screen::Flight;
        case Context::Summary:
            return screen == Screen::Summary;
        case Context::Replay:
            return screen == Screen::Replay;
        default:
            return true;
    }
}

// The action a key asks for on a screen, or Action::Count.
Action ActionOf(Key key, Screen screen) {
    for (const ActionBinding& binding : bindings.actions) {
        if (CountsOn(binding.context, screen) && Binds(binding.keys, key)) return binding.action;
    }
    return Action::Count;
}

bool KeyboardHolds(int virtualKey) {
    for (int number = 1; number < kKeyCount; ++number) {
        if (state.keyDown[number] && !state.keyIgnored[number] &&
            VirtualKeyOf(static_cast<Key>(number)) == virtualKey) {
            return true;
        }
    }
    return false;
}

bool PadsHold(int virtualKey) {
    for (const auto& pad : state.padHeld) {
        for (int button = 0; button < kPadButtons; ++button) {
            if (pad[button] && bindings.pad[button].virtualKey == virtualKey) return true;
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

// The keys that a console keyboard buffer receives, by their place: letters,
// digits, arrows, Space, Enter and Escape, whatever they are bound to.
bool BufferedKey(Key key) {
    return (key >= Key::A && key <= Key::Digit0) || key == Key::Enter || key == Key::Escape ||
           key == Key::Space || (key >= Key::ArrowRight && key <= Key::ArrowUp) ||
           key == Key::NumpadEnter || (key >= Key::Numpad1 && key <= Key::Numpad0);
}

// The front end's own keys in flight and anywhere: they steer the program, not
// the game, and never enter the keyboard buffer.
bool IsFrontEndKey(Key key) {
    for (const ActionBinding& binding : bindings.actions) {
        const bool program =
            binding.context == Context::Flight || binding.context == Context::Anywhere;
        if (program && Binds(binding.keys, key)) return true;
    }
    return false;
}

// For the front end to take between frames.
void Request(Action action) {
    if (state.requestCount == kMostRequests) return;
    state.requests[(state.firstRequest + state.requestCount) % kMostRequests] = action;
    ++state.requestCount;
}

// The summary has its own keys and the end screens none: a pause there would only
// hide them.
bool CanPause() {
    return state.screen == Screen::Flight;
}

bool OnFrontScreen() {
    return state.screen == Screen::Help || state.screen == Screen::Settings;
}

FrontScreen FrontScreenOf(Screen screen) {
    return screen == Screen::Settings ? FrontScreen::Settings : FrontScreen::Help;
}

bool Tell(ScreenEvent::Kind kind, Screen screen, Key key = Key::None) {
    return responder != nullptr && responder({kind, FrontScreenOf(screen), key});
}

// Something else ends the screen (a new game, another screen, a quit): it closes
// without resuming a flight it paused; what comes next decides.
void CloseScreenAsIs() {
    if (!OnFrontScreen()) return;
    state.resumeOnClose = false;
    CloseScreen();
}

// The inverted pitch turns the stick's vertical motion upside down.
double PitchSign() {
    return CurrentSettings().invertPitch ? -1.0 : 1.0;
}

// The help opens in flight, paused or not, and on the summary; the settings on
// pause and on the summary. Their own key closes them again.
void ToggleScreen(Screen screen) {
    if (state.screen == screen) {
        CloseScreen();
        return;
    }
    const bool over = state.screen == Screen::Summary ||
                      (state.screen == Screen::Flight && (screen == Screen::Help || state.paused));
    if (over) OpenScreen(screen);
}

void Act(Action action) {
    switch (action) {
        case Action::Pause:
            if (CanPause()) SetPaused(!state.paused);
            break;
        case Action::Recentre:
            if (!CurrentSettings().classicMouse) CentreStick(state.stick);
            break;
        case Action::Mute:
            SetMuted(!CurrentSettings().mute);
            break;
        case Action::Fullscreen:
            backend::ToggleFullscreen();
            break;
        case Action::Screenshot:
            backend::SaveScreenshot();
            break;
        case Action::FlyNewWorld:
            state.menuChoice = MenuChoice::FlyNewWorld;
            break;
        case Action::FlySameWorld:
            state.menuChoice = MenuChoice::FlySameWorld;
            break;
        case Action::Quit:
            state.menuChoice = MenuChoice::Quit;
            break;
        case Action::Help:
            ToggleScreen(Screen::Help);
            break;
        case Action::Settings:
            ToggleScreen(Screen::Settings);
            break;
        default:
            Request(action);
            break;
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

// On the help or the settings every key is the screen's first; what it leaves
// does only what it is bound to anywhere. None reaches the game or its buffer.
void KeyOnFrontScreen(Key key, bool repeat) {
    if (Tell(ScreenEvent::Kind::Key, state.screen, key) || repeat) return;
    const Action action = ActionOf(key, state.screen);
    if (action != Action::Count) Act(action);
}

void KeyDown(Key key, bool repeat) {
    const int number = static_cast<int>(key);
    if (number <= 0 || number >= kKeyCount) return;
    if (OnFrontScreen()) {
        KeyOnFrontScreen(key, repeat);
        return;
    }
    // Held keys repeat into the buffer, as a console keyboard does.
    if (state.keysFillBuffer && BufferedKey(key) && !IsFrontEndKey(key)) TypeKey();
    if (repeat && state.keyDown[number]) return;
    state.keyDown[number] = true;
    if (VirtualKeyOf(key) == kVkEscape) state.stopRequested = true;
    const Action action = ActionOf(key, state.screen);
    if (action != Action::Count) {
        Act(action);
        if (IsFrontEndKey(key)) return;
    }
    NoteGameKey(VirtualKeyOf(key));
}

void KeyUp(Key key) {
    const int number = static_cast<int>(key);
    if (number <= 0 || number >= kKeyCount) return;
    state.keyDown[number] = false;
    state.keyIgnored[number] = false;
    NoteGameKey(VirtualKeyOf(key));
}

void PointerAt(int32_t x, int32_t y) {
    state.pointerX = x;
    state.pointerY = y;
    state.padHasStick = false;
}

void StickAt(int32_t x, int32_t y) {
    state.stick = {x, y, 0.0, 0.0};
    state.padHasStick = false;
}

// The sensitivity scales the motion, and the inverted pitch turns it upside down.
void StickMotion(int32_t dx, int32_t dy) {
    const double sensitivity = CurrentSettings().mouseSensitivity;
    MoveStick(state.stick, dx * sensitivity, PitchSign() * dy * sensitivity);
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
    const PadBinding& binding = bindings.pad[index];
    if (binding.action != Action::Count) {
        const int action = static_cast<int>(binding.action);
        if (down && action < kActionCount &&
            CountsOn(bindings.actions[action].context, state.screen)) {
            Act(binding.action);
        }
        return;
    }
    NoteGameKey(binding.virtualKey);
}

void PadStick(int pad, double x, double y) {
    if (pad < 0 || pad >= kMostPads) return;
    const double sensitivity = CurrentSettings().mouseSensitivity;
    DeflectStick(state.stick, x * sensitivity, PitchSign() * y * sensitivity);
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
    state.resumeOnClose = false;
    state.mouseButtons = 0;
    ReleaseKeyboard();
    if (CanPause()) SetPaused(true);
    backend::PointerCaptureMayChange();
}

// Nothing more is shown or heard from the moment the player closes the window;
// the game loop finishes the game after the frame in progress.
void CloseRequested() {
    // A screen open when the window closes is left as with Escape: kept what it changed.
    CloseScreenAsIs();
    state.quitRequested = true;
    StopShowing();
}

void MenuChosen(MenuChoice choice) {
    if (state.screen == Screen::Summary) state.menuChoice = choice;
}

// ---- The front end's state ---------------------------------------------------

void StartGame() {
    CloseScreenAsIs();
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
    ClearRequests();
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
    CloseScreenAsIs();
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

Action TakeRequest() {
    if (state.requestCount == 0) return Action::Count;
    const Action action = state.requests[state.firstRequest];
    state.firstRequest = (state.firstRequest + 1) % kMostRequests;
    --state.requestCount;
    return action;
}

void ClearRequests() {
    state.firstRequest = 0;
    state.requestCount = 0;
}

bool ActionHeld(Action action) {
    const int index = static_cast<int>(action);
    if (index < 0 || index >= kActionCount) return false;
    const ActionBinding& binding = bindings.actions[index];
    for (Key key : binding.keys) {
        const int number = static_cast<int>(key);
        if (key != Key::None && number < kKeyCount && state.keyDown[number]) return true;
    }
    for (int button = 0; button < kPadButtons; ++button) {
        if (bindings.pad[button].action != action) continue;
        for (const auto& pad : state.padHeld) {
            if (pad[button]) return true;
        }
    }
    return false;
}

bool WantsPointerCaptured(bool focused) {
    return !CurrentSettings().classicMouse && focused && !state.paused &&
           state.screen == Screen::Flight && !state.quitRequested;
}

bool UsesKey(Key key) {
    if (OnFrontScreen()) return true;
    const Action action = ActionOf(key, state.screen);
    if (action == Action::Fullscreen || action == Action::Screenshot) return false;
    if (action != Action::Count) return true;
    return state.screen != Screen::Summary && VirtualKeyOf(key) != 0;
}

const Bindings& DefaultBindings() {
    return kDefaultBindings;
}

const Bindings& CurrentBindings() {
    return bindings;
}

void SetBindings(const Bindings& chosen) {
    bindings = chosen;
}

// ---- After a jump in time ----------------------------------------------------

void PutStick(int32_t x, int32_t y) {
    state.stick.x = x;
    state.stick.y = y;
    MoveStick(state.stick, 0, 0);
}

void IgnoreHeldKeys() {
    for (int number = 1; number < kKeyCount; ++number)
        state.keyIgnored[number] = state.keyDown[number];
    for (int virtualKey = 1; virtualKey < kVirtualKeys; ++virtualKey) {
        state.pendingPress[virtualKey] = false;
        state.gameKeyWasDown[virtualKey] = HeldNow(virtualKey);
    }
}

void SaveOnePress(uint16_t& pending, uint16_t& noted) {
    pending = noted = 0;
    for (int i = 0; i < kGameKeyCount; ++i) {
        const int virtualKey = kGameKeys[i].virtualKey;
        if (state.pendingPress[virtualKey]) pending = static_cast<uint16_t>(pending | (1u << i));
        if (state.gameKeyWasDown[virtualKey]) noted = static_cast<uint16_t>(noted | (1u << i));
    }
}

void RestoreOnePress(uint16_t pending, uint16_t noted) {
    for (int i = 0; i < kGameKeyCount; ++i) {
        const int virtualKey = kGameKeys[i].virtualKey;
        state.pendingPress[virtualKey] = (pending & (1u << i)) != 0;
        state.gameKeyWasDown[virtualKey] = (noted & (1u << i)) != 0 && HeldNow(virtualKey);
    }
}

void SetKeyBufferCount(int count) {
    state.keyBufferCount = count < 0 ? 0 : count > kKeyBufferSize ? kKeyBufferSize : count;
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

void SetScreenResponder(ScreenResponder answer) {
    responder = answer;
}

void OpenScreen(Screen screen) {
    if (OnFrontScreen() || (screen != Screen::Help && screen != Screen::Settings)) return;
    state.screenBelow = state.screen;
    state.resumeOnClose = state.screen == Screen::Flight && !state.paused;
    if (state.screen == Screen::Flight) SetPaused(true);
    state.screen = screen;
    state.menuChoice = MenuChoice::None;
    backend::PointerCaptureMayChange();
    Tell(ScreenEvent::Kind::Opened, screen);
}

void CloseScreen() {
    if (!OnFrontScreen()) return;
    const Screen closing = state.screen;
    const bool resume = state.resumeOnClose;
    state.screen = state.screenBelow;
    state.resumeOnClose = false;
    Tell(ScreenEvent::Kind::Closed, closing);
    if (resume) SetPaused(false);
    backend::PointerCaptureMayChange();
}

void Reset() {
    state = {};
    bindings = kDefaultBindings;
    state.keysFillBuffer = true;
    CentreStick(state.stick);
}

void KeysFillBuffer(bool fill) {
    state.keysFillBuffer = fill;
}

}  // namespace input
