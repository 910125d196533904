// The headless backend: no window, a virtual clock that Delay advances without
// sleeping, and inputs that the caller sets. Frames are byte-identical from run
// to run for the same seed and inputs.
#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/key_presses.h"
#include "platform/page_hash.h"
#include "platform/platform.h"

namespace {

constexpr int kKeyBufferSize = 64;
constexpr int kMenuKeyQueueSize = 16;
constexpr int kGameHashSlots = 8;
constexpr int kScheduledKeySlots = 16;
constexpr int kSoundLogSize = 4096;

// A key that goes down at the mouse poll of a given frame of every game.
struct ScheduledKey {
    int virtualKey;
    uint32_t frame;  // 1 for the first frame of a game
};

struct HeadlessState {
    KeyPresses keys;  // classic (level) unless a test asks for one press, one toggle
    int32_t mouseX, mouseY, mouseButtons;
    int keyBufferCount;
    uint32_t typedKeys;  // keys that ever entered the buffer
    bool stopRequested;
    uint64_t elapsedMs;
    uint32_t seed;
    uint64_t presents;
    bool hashPages;
    uint64_t presentedHash;               // every page shown, in order
    uint64_t gameHashes[kGameHashSlots];  // the same, for each InitGraph's game alone
    int opens;
    uint32_t framePolls;  // mouse polls since the last InitGraph: the frame being run
    ScheduledKey scheduled[kScheduledKeySlots];
    int scheduledCount;
    bool open;
    int pollsUntilKey;  // 0: no key scheduled
    int pauseWaits;     // Delays still to stand still in, as a paused window does
    uint64_t pausedWaitsSeen;
    const Overlay* overlay;
    headless::SoundEvent sounds[kSoundLogSize];  // the first events since Reset
    int soundCount;
    int16_t rotorSpeed, rotorHealth;
    uint64_t rotorSettings;
    MenuKey menuKeys[kMenuKeyQueueSize];
    int menuKeyCount;
    int menuKeysRead;
};

HeadlessState state = {};

void ResetState() {
    state = {};
    state.keys.classic = true;
}

}  // namespace

namespace backend {
void Configure(const SessionSettings& settings) {
    state.keys.classic = settings.classicKeys;
}
void Open() {
    if (state.opens < kGameHashSlots) state.gameHashes[state.opens] = kFnvOffsetBasis;
    ++state.opens;
    state.framePolls = 0;
    for (int i = 0; i < state.scheduledCount; ++i)
        NoteKeyUp(state.keys, state.scheduled[i].virtualKey);
    state.open = true;
    state.overlay = nullptr;
}
void Close() {
    state.open = false;
}
void Present(const uint8_t* page) {
    ++state.presents;
    if (!state.hashPages) return;
    state.presentedHash =
        FnvAddPage(state.presentedHash == 0 ? kFnvOffsetBasis : state.presentedHash, page);
    const int game = state.opens - 1;
    if (game >= 0 && game < kGameHashSlots) {
        state.gameHashes[game] = FnvAddPage(state.gameHashes[game], page);
    }
}
void VisiblePageWritten(const uint8_t*) {}
void EndScreenRunning(bool) {}
bool KeyDown(int virtualKey) {
    return ReportKeyDown(state.keys, virtualKey);
}
void MouseState(int32_t& x, int32_t& y, int32_t& buttons) {
    ++state.framePolls;
    for (int i = 0; i < state.scheduledCount; ++i) {
        if (state.scheduled[i].frame == state.framePolls) {
            headless::SetKey(state.scheduled[i].virtualKey, true);
        }
    }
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
uint32_t TypedKeyCount() {
    return state.typedKeys;
}
bool StopRequested() {
    const bool requested = state.stopRequested;
    state.stopRequested = false;
    return requested;
}
// A paused game stands still here; the virtual clock does not move meanwhile.
void Delay(uint32_t milliseconds) {
    while (state.pauseWaits > 0) {
        --state.pauseWaits;
        ++state.pausedWaitsSeen;
    }
    state.elapsedMs += milliseconds;
}
uint32_t TickCount() {
    return state.seed;
}
void ShowOverlay(const Overlay* overlay) {
    state.overlay = overlay;
}
MenuKey WaitForMenuKey() {
    if (state.menuKeysRead >= state.menuKeyCount) return MenuKey::Escape;
    return state.menuKeys[state.menuKeysRead++];
}
// Kept instead of played: the frame is the number of pages presented before it.
void PlaySound(Sound sound) {
    if (state.soundCount < kSoundLogSize) {
        state.sounds[state.soundCount++] = {state.presents, sound};
    }
}
void SetRotorSound(int16_t speed, int16_t health) {
    state.rotorSpeed = speed;
    state.rotorHealth = health;
    ++state.rotorSettings;
}
}  // namespace backend

namespace headless {
void SetSeed(uint32_t seed) {
    state.seed = seed;
}
void SetKey(int virtualKey, bool down) {
    if (down) {
        // As in the window, Escape also stops a demo being shown.
        if (virtualKey == kVkEscape && !state.keys.down[kVkEscape]) state.stopRequested = true;
        NoteKeyDown(state.keys, virtualKey);
    } else {
        NoteKeyUp(state.keys, virtualKey);
    }
}
void SetMouse(int32_t x, int32_t y, int32_t buttons) {
    state.mouseX = x;
    state.mouseY = y;
    state.mouseButtons = buttons;
}
void TypeKey() {
    ++state.typedKeys;
    if (state.keyBufferCount < kKeyBufferSize) ++state.keyBufferCount;
}
void RequestStop() {
    state.stopRequested = true;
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
    ResetState();
    core::ResetPages();
    UseClockSeed();
}
uint64_t PresentCount() {
    return state.presents;
}
void HashPresentedPages() {
    state.hashPages = true;
}
uint64_t PresentedHash() {
    return state.presentedHash;
}
uint64_t GameHash(int game) {
    return game >= 0 && game < kGameHashSlots ? state.gameHashes[game] : 0;
}
int GamesOpened() {
    return state.opens;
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
void PauseInNextDelay(int waits) {
    state.pauseWaits = waits > 0 ? waits : 0;
}
uint64_t PausedWaits() {
    return state.pausedWaitsSeen;
}
const Overlay* ShownOverlay() {
    return state.overlay;
}
void PressKeyAtFrame(int virtualKey, uint32_t frame) {
    if (state.scheduledCount < kScheduledKeySlots) {
        state.scheduled[state.scheduledCount++] = {virtualKey, frame};
    }
}
int SoundEventCount() {
    return state.soundCount;
}
SoundEvent SoundEventAt(int index) {
    return index >= 0 && index < state.soundCount ? state.sounds[index]
                                                  : SoundEvent{0, Sound::Count};
}
void RotorSetting(int16_t& speed, int16_t& health, uint64_t& settings) {
    speed = state.rotorSpeed;
    health = state.rotorHealth;
    settings = state.rotorSettings;
}
void QueueMenuKey(MenuKey key) {
    if (state.menuKeyCount < kMenuKeyQueueSize) state.menuKeys[state.menuKeyCount++] = key;
}
}  // namespace headless
