// The headless backend: no window, a virtual clock that Delay advances without
// sleeping, and inputs that the caller sets. Frames are byte-identical from run
// to run for the same seed and inputs.
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/page_hash.h"
#include "platform/platform.h"
#include "platform/sound_output.h"
#include "sound/audio_output.h"

namespace {

constexpr int kGameHashSlots = 8;
constexpr int kScheduledKeySlots = 16;
constexpr int kWaitKeySlots = 64;
constexpr int kSoundLogSize = 4096;
constexpr int kPictureLogSize = 65536;
constexpr int kSoundRate = 48000;

// A key that goes down at the mouse poll of a given frame of every game.
struct ScheduledKey {
    Key key;
    uint32_t frame;  // 1 for the first frame of a game
};

// A key pressed while the game waits for input, after so many waits in which
// nothing happens.
struct WaitKey {
    Key key;
    uint32_t idleWaits;
};

struct HeadlessState {
    int32_t mouseX, mouseY, mouseButtons;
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
    uint32_t closeAtFrame;  // 0: none
    WaitKey waitKeys[kWaitKeySlots];
    int waitKeyCount;
    int waitKeysDelivered;
    Key keyToRelease;  // pressed at the last wait, let go at the next
    uint64_t waits;
    uint64_t stopShowingCalls;
    bool open;
    int pollsUntilKey;                           // 0: no key scheduled
    headless::SoundEvent sounds[kSoundLogSize];  // the first events since Reset
    int soundCount;
    int16_t rotorSpeed, rotorHealth;
    uint64_t rotorSettings;
    Key keyToLetGo;  // ReleaseKeyAfterDelays
    uint32_t delaysUntilLetGo;
    bool logPictures;
    int pictureCount;
};

HeadlessState state = {};
uint64_t pictures[kPictureLogSize];  // the presented pictures' hashes, when logged
AudioOutput output;                  // the mixer the announced sounds reach

// Its mouse is the desktop pointer with the classic mouse; otherwise it puts the
// stick where it points, as the browser's pointer does before it is captured.
void ApplyMouse() {
    if (Settings().classicMouse) {
        input::PointerAt(state.mouseX, state.mouseY);
    } else {
        input::StickAt(state.mouseX, state.mouseY);
    }
}

void ApplyButtons(int32_t buttons) {
    for (int32_t bit : {1, 2, 4}) {
        const bool down = (buttons & bit) != 0;
        if (down != ((state.mouseButtons & bit) != 0)) input::MouseButton(bit, down);
    }
    state.mouseButtons = buttons;
}

}  // namespace

namespace backend {
void Configure() {
    DrainCommands(output.queue, output.mixer);  // whatever an earlier session left
    InitAudioOutput(output, kSoundRate, Settings().volume, Settings().mute);
}
bool OpenDisplay(std::string&) {
    return true;
}
bool SeedAskedByHost(uint32_t&) {
    return false;
}
void Open() {
    if (state.opens < kGameHashSlots) state.gameHashes[state.opens] = kFnvOffsetBasis;
    ++state.opens;
    state.framePolls = 0;
    for (int i = 0; i < state.scheduledCount; ++i)
        headless::PressKey(state.scheduled[i].key, false);
    state.open = true;
    // The stick starts each game at the neutral aim; this mouse stays where it was put.
    if (!Settings().classicMouse) ApplyMouse();
}
void Close() {
    state.open = false;
}
void Present(const uint8_t* page) {
    ++state.presents;
    if (state.logPictures && state.pictureCount < kPictureLogSize) {
        pictures[state.pictureCount++] = FnvAddPage(kFnvOffsetBasis, page);
    }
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
void PumpAtMousePoll() {
    ++state.framePolls;
    for (int i = 0; i < state.scheduledCount; ++i) {
        if (state.scheduled[i].frame == state.framePolls) {
            headless::PressKey(state.scheduled[i].key, true);
        }
    }
    if (state.closeAtFrame != 0 && state.closeAtFrame == state.framePolls) {
        input::CloseRequested();
    }
}
void PumpWhileSilent() {}
void PumpAtFlush() {}
void PumpAtKeyPoll() {
    if (state.pollsUntilKey > 0 && --state.pollsUntilKey == 0) headless::TypeKey();
}
// The virtual clock moves only with the frame's pause.
void Delay(uint32_t milliseconds) {
    state.elapsedMs += milliseconds;
    if (state.delaysUntilLetGo > 0 && --state.delaysUntilLetGo == 0) {
        input::KeyUp(state.keyToLetGo);
    }
}
void WaitForInput(uint32_t) {
    ++state.waits;
    if (state.keyToRelease != Key::None) {
        input::KeyUp(state.keyToRelease);
        state.keyToRelease = Key::None;
        return;
    }
    if (state.waitKeysDelivered < state.waitKeyCount) {
        WaitKey& next = state.waitKeys[state.waitKeysDelivered];
        if (next.idleWaits > 0) {
            --next.idleWaits;
            return;
        }
        ++state.waitKeysDelivered;
        state.keyToRelease = next.key;
        input::KeyDown(next.key, false);
        return;
    }
    // Nothing more will come: the player walks away and closes the window.
    input::CloseRequested();
}
uint64_t NowMs() {
    return state.elapsedMs;
}
uint32_t TickCount() {
    return state.seed;
}
void PictureChanged() {}
void StopShowing() {
    ++state.stopShowingCalls;
}
void PauseChanged(bool) {}
void ToggleFullscreen() {}
void SaveScreenshot() {}
void PointerCaptureMayChange() {}
}  // namespace backend

// The sound output: kept as well as mixed, each with the number of pages
// presented before it.
void QueueSound(Sound sound) {
    if (state.soundCount < kSoundLogSize) {
        state.sounds[state.soundCount++] = {state.presents, sound};
    }
    PushStartSound(output.queue, sound);
}
void QueueRotor(int16_t speed, int16_t health) {
    state.rotorSpeed = speed;
    state.rotorHealth = health;
    ++state.rotorSettings;
    PushSetRotor(output.queue, speed, health);
}
void SetSoundMuted(bool muted) {
    PushSetMuted(output.queue, muted);
}
void SetSoundVolume(int32_t percent) {
    PushSetVolume(output.queue, percent);
}
void PauseSound(bool) {}

namespace headless {
void SetSeed(uint32_t seed) {
    state.seed = seed;
}
void SetKey(int virtualKey, bool down) {
    const int index = GameKeyIndex(virtualKey);
    if (index >= 0) PressKey(kGameKeys[index].key, down);
}
// A level, not a press: setting a key that is already down again changes nothing,
// as a repeat of it would not.
void PressKey(Key key, bool down) {
    if (down) {
        input::KeyDown(key, true);
    } else {
        input::KeyUp(key);
    }
}
void SetMouse(int32_t x, int32_t y, int32_t buttons) {
    state.mouseX = x;
    state.mouseY = y;
    ApplyMouse();
    ApplyButtons(buttons);
}
void TypeKey() {
    input::TypeKey();
}
void RequestStop() {
    input::KeyDown(Key::Escape, false);
    input::KeyUp(Key::Escape);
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
    core::ResetSession();
    input::Reset();
    input::KeysFillBuffer(false);
    SessionSettings classic;
    classic.classicKeys = true;
    classic.classicMouse = true;
    ConfigureSession(classic);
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
    return input::KeyBufferCount();
}
bool GraphOpen() {
    return state.open;
}
void TypeKeyAfterPolls(int polls) {
    state.pollsUntilKey = polls > 0 ? polls : 0;
}
void PressKeyAtFrame(Key key, uint32_t frame) {
    if (state.scheduledCount < kScheduledKeySlots) {
        state.scheduled[state.scheduledCount++] = {key, frame};
    }
}
void PressKeyAtFrame(int virtualKey, uint32_t frame) {
    const int index = GameKeyIndex(virtualKey);
    if (index >= 0) PressKeyAtFrame(kGameKeys[index].key, frame);
}
void RequestCloseAtFrame(uint32_t frame) {
    state.closeAtFrame = frame;
}
void ReleaseKeyAfterDelays(Key key, uint32_t delays) {
    state.keyToLetGo = key;
    state.delaysUntilLetGo = delays;
}
void LogPresentedPictures() {
    state.logPictures = true;
}
int PresentedPictureCount() {
    return state.pictureCount;
}
uint64_t PresentedPicture(int index) {
    return index >= 0 && index < state.pictureCount ? pictures[index] : 0;
}
void PressKeyAtNextWaits(Key key, uint32_t idleWaitsFirst) {
    if (state.waitKeyCount < kWaitKeySlots) {
        state.waitKeys[state.waitKeyCount++] = {key, idleWaitsFirst};
    }
}
void QueueMenuChoice(MenuChoice choice) {
    switch (choice) {
        case MenuChoice::FlyNewWorld:
            PressKeyAtNextWaits(Key::Enter);
            break;
        case MenuChoice::FlySameWorld:
            PressKeyAtNextWaits(Key::R);
            break;
        default:
            PressKeyAtNextWaits(Key::Escape);
            break;
    }
}
uint64_t WaitsForInput() {
    return state.waits;
}
uint64_t StopShowingCalls() {
    return state.stopShowingCalls;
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
void RenderSound(float* out, int sampleCount) {
    FillAudio(output, out, sampleCount);
}
const Overlay* ShownOverlay() {
    return core::FrontOverlay();
}
bool PausedOverlayShown() {
    return input::Paused() && core::OverlayOnDisplay() != nullptr;
}
}  // namespace headless
