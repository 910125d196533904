/*
 * Runs the game loop's hooks for a live flight, which can rewind, quick-save, quick-load and
 * record a demo. Started readies the timeline, goes on from a given state if there is one, and
 * opens the recording. AfterFrame notes each frame in the timeline first and then appends it to
 * the demo. BetweenFrames runs quick saves, quick loads and rewinds, and waits there while the
 * game is paused. AfterEndScreen finishes the demo. A ring of cut points and the message overlay
 * are shared across the file: a rewind or load cuts the recording back to the latest cut point its
 * frames still share, then appends the timeline's frames from there again.
 */
#include "frontend/flight.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "demo/checkpoints.h"
#include "generated/version.h"
#include "platform/file_bytes.h"
#include "platform/input_tape.h"
#include "platform/overlay.h"
#include "platform/platform.h"
#include "platform/session.h"
#include "timeline/saved_states.h"

namespace {

// Also the divisor that turns Settings().rewindSeconds into frames in Rewind: 1000 / 50 gives 20
// frames per second.
constexpr uint32_t kFrameMs = 50;        // a frame's pause: rewinding shows 20 pictures a second
constexpr uint32_t kPausedWaitMs = 250;  // a paused flight wakes this often
constexpr uint32_t kMessageFrames = 40;  // a message stays 2 s of flight
// The step is 1 + tick / 20, capped at kFastestRewind: ticks 0–19 step 1, 20–39 step 2, 40–59 step
// 3, and 60 on step 4.
constexpr uint32_t kRewindTicksPerStep = 20;  // each second held rewinds one frame faster
constexpr uint32_t kFastestRewind = 4;        // frames a tick: 4x
// Slots are indexed by grid number modulo 1024. A slot is overwritten by the cut point 1024 grid
// steps later, which is why lookups also compare the stored frame.
constexpr uint32_t kCutPointSlots = 1024;     // the recording's cut points kept: 1024 s back
constexpr size_t kMostStateBytes = size_t{128} << 20;  // a state holds a demo of at most 64 MiB

// The time stamp passed to every writer call; it comes from a steady clock, so a change to the
// wall clock does not move it.
uint64_t SteadyMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Frame 0 never counts as on the grid; its cut point is kept in headerCut instead.
bool OnGrid(uint32_t frame) {
    return frame > 0 && frame % kDemoCheckpointInterval == 0;
}

// Where the recording can be cut back to: after its header (frame 0) and after the
// checkpoints of the last kCutPointSlots seconds.
struct CutPoint {
    uint32_t frame;
    bool present;
    DemoCutPoint point;
};
// Frame 0's cut point, kept outside the ring so that no checkpoint's cut point can overwrite it.
CutPoint headerCut;
CutPoint cutPoints[kCutPointSlots];

// frame must be 0 or on the grid. Any other frame would land in the slot of the grid step below
// it.
void KeepCutPoint(const DemoWriter& writer, uint32_t frame) {
    CutPoint& slot =
        frame == 0 ? headerCut : cutPoints[(frame / kDemoCheckpointInterval) % kCutPointSlots];
    slot = {frame, true, DemoWriterCutPoint(writer)};
}

// The latest cut point at or before frame.
const CutPoint& CutPointAtOrBefore(uint32_t frame) {
    // Walks grid numbers down from the one at or below frame, at most 1024 of them, stopping
    // before grid number 0. When none matches, the header's cut point is used, and the whole
    // timeline is appended again.
    for (uint32_t back = 0; back < kCutPointSlots; ++back) {
        const uint32_t grid = frame / kDemoCheckpointInterval;
        if (grid < back + 1) break;
        const CutPoint& slot = cutPoints[(grid - back) % kCutPointSlots];
        // The frame check rejects a slot that holds another grid step's cut point after the ring
        // wrapped. present rejects slots cleared by OpenRecording.
        if (slot.present && slot.frame == (grid - back) * kDemoCheckpointInterval) return slot;
    }
    return headerCut;
}

// The message over the picture: a line or three in the game's font, in a box at
// the top of the view, neither pausing the game nor freeing the mouse.
Overlay message;

// Puts the headline on line one and wraps detail into at most two more lines of up to 38
// characters. Each line breaks at the last space within reach, and a longer word is cut hard;
// detail beyond two lines is dropped. AfterFrame counts messageFrames down and takes the box away
// at zero.
void ShowMessage(FlightMode& flight, const char* headline, const std::string& detail) {
    ClearOverlay(message, false);
    constexpr size_t kLineChars = 38;
    std::string lines[3] = {headline};
    int count = 1;
    size_t at = 0;
    while (at < detail.size() && count < 3) {
        size_t end = detail.size();
        if (end - at > kLineChars) {
            end = detail.rfind(' ', at + kLineChars);
            // No space past `at` within the next 38 characters: the line is cut at exactly 38
            // characters.
            if (end == std::string::npos || end <= at) end = at + kLineChars;
        }
        lines[count++] = detail.substr(at, end - at);
        at = end;
        while (at < detail.size() && detail[at] == ' ')
            ++at;
    }
    const int32_t top = 44;
    // The box grows 12 pixels a line: with three lines it runs from 38 to 74.
    OverlayBox(message, 4, top - 6, 315, top + 12 * count - 6, Black);
    for (int i = 0; i < count; ++i) {
        OverlayText(message, 160, top + 12 * i, lines[i], i == 0 ? Yellow : White);
    }
    ShowOverlay(&message);
    flight.messageFrames = kMessageFrames;
}

void HideMessage(FlightMode& flight) {
    // With no message counting down, ShowOverlay is not called at all.
    if (flight.messageFrames == 0) return;
    flight.messageFrames = 0;
    ShowOverlay(nullptr);
}

// Returns false so that callers can return it directly. Once recording is false, AfterFrame stops
// appending and AfterEndScreen writes nothing.
bool StopRecording(FlightMode& flight) {
    std::fprintf(stderr, "rotorfire: %s; the flight goes on unrecorded\n",
                 flight.writer->error.message);
    AbandonDemoWriter(*flight.writer);
    flight.recording = false;
    return false;
}

// Appends frame's inputs and, on the grid, its checkpoint.
bool RecordFrame(FlightMode& flight, const GameState& game, uint32_t frame) {
    DemoWriter& writer = *flight.writer;
    // The inputs come from the timeline, not from live input, so RecordFrom can use this function
    // to append past frames again.
    if (!AppendDemoFrame(writer, InputOf(*flight.timeline, frame), SteadyMs())) {
        return StopRecording(flight);
    }
    // After the game is over, no grid checkpoint is appended; the final checkpoint goes to
    // FinishDemoWriter in AfterEndScreen.
    if (!OnGrid(frame) || game.gameOver != 0) return true;
    const DemoCheckpoint* kept = CheckpointOf(*flight.timeline, frame);
    // RecordFrom passes the current game state even for past frames, so the checkpoint stored in
    // the timeline is the one that describes that frame.
    const DemoCheckpoint checkpoint = kept != nullptr ? *kept : TakeCheckpoint(frame, game);
    if (!AppendDemoCheckpoint(writer, checkpoint, SteadyMs())) return StopRecording(flight);
    // Kept after the checkpoint is appended, so cutting back here keeps the checkpoint.
    KeepCutPoint(writer, frame);
    return true;
}

// The recording becomes the timeline's flight again after the frames they share:
// cut back to the latest cut point at or before `kept`, the timeline's frames from
// there appended anew.
void RecordFrom(FlightMode& flight, const GameState& game, uint32_t kept) {
    // Does nothing when no recording is open, or after one was abandoned.
    if (!flight.recording) return;
    const CutPoint& cut = CutPointAtOrBefore(kept);
    if (!CutDemoWriterBack(*flight.writer, cut.point)) {
        StopRecording(flight);
        return;
    }
    // With a cut point at frame 120 and 150 frames in the timeline, frames 121 to 150 are appended
    // again, along with their checkpoints on the grid.
    for (uint32_t frame = cut.frame + 1; frame <= flight.timeline->frames; ++frame) {
        if (!RecordFrame(flight, game, frame)) return;
    }
}

// Clears the ring only after the file opens, so cut points left by an earlier recording cannot be
// cut back to.
bool OpenRecording(FlightMode& flight) {
    DemoHeader header = {};
    header.formatVersion = flight.demoFormat;
    header.seed = flight.timeline->seed;
    header.gameVersionMajor = static_cast<uint16_t>(kVersionMajor);
    header.gameVersionMinor = static_cast<uint16_t>(kVersionMinor);
    if (!OpenDemoWriter(*flight.writer, flight.recordPath, header, flight.force, SteadyMs())) {
        std::fprintf(stderr, "rotorfire: %s\n", flight.writer->error.message);
        return false;
    }
    for (CutPoint& slot : cutPoints)
        slot.present = false;
    KeepCutPoint(*flight.writer, 0);
    // opened stays true even if the recording stops later, so BeforeFrame keeps letting the flight
    // fly.
    flight.opened = flight.recording = true;
    return true;
}

// Builds a state of the timeline at frame, encodes it and writes it to the quick slot. Any failure
// goes to standard error and into the message box.
void SaveQuick(FlightMode& flight, GameState& game, uint32_t frame) {
    static SavedState state;
    StateError error = {};
    std::vector<uint8_t> bytes;
    std::string failure;
    if (!MakeSavedState(*flight.timeline, game, frame, ThisGameVersion(), flight.Assists(), state,
                        error) ||
        !EncodeState(state, bytes, error)) {
        // Failures to build or encode report through error.message; a failed write reports through
        // failure.
        failure = error.message;
    } else if (WriteQuickSlot(bytes, failure)) {
        // An empty detail gives a one-line box.
        ShowMessage(flight, "SALVAT", "");
        return;
    }
    std::fprintf(stderr, "rotorfire: the flight was not saved: %s\n", failure.c_str());
    ShowMessage(flight, "NESALVAT", failure);
}

// The flight goes on from a state read before; false, and the flight as it was,
// when the state does not fly true.
bool GoOnFrom(FlightMode& flight, GameState& game, const SavedState& state, StateError& error) {
    // Measured before EnterSavedState changes the timeline, so that RecordFrom cuts back to what
    // the old flight and the loaded one share.
    const uint32_t shared = SharedFrames(*flight.timeline, state.demo);
    if (!EnterSavedState(state, ThisGameVersion(), *flight.timeline, game, error)) return false;
    // The god mode bit is left out of assists because Assists() derives it from
    // timeline.godModeFrame. The loaded bit is always added.
    flight.assists = static_cast<uint8_t>((state.assists & ~kAssistGodMode) | kAssistLoadedState);
    // An earlier god mode frame already in the timeline is kept.
    if ((state.assists & kAssistGodMode) != 0 && flight.timeline->godModeFrame == 0) {
        flight.timeline->godModeFrame = static_cast<uint32_t>(state.demo.frames.size());
    }
    RecordFrom(flight, game, shared);
    ResumeInputAfterJump(game.mouseX, game.mouseY, false);
    return true;
}

// Returns the frame to go on from: the state's frame count on success, or the unchanged frame on
// any failure.
uint32_t LoadQuick(FlightMode& flight, GameState& game, uint32_t frame) {
    static SavedState state;
    std::vector<uint8_t> bytes;
    std::string failure;
    StateError error = {};
    if (!ReadQuickSlot(bytes, failure)) {
        std::fprintf(stderr, "rotorfire: %s\n", failure.c_str());
        ShowMessage(flight, "NEINCARCAT", failure);
        return frame;
    }
    if (!ReadState(bytes.data(), bytes.size(), ThisGameVersion(), state, error) ||
        !GoOnFrom(flight, game, state, error)) {
        std::fprintf(stderr, "rotorfire: %s: %s\n", QuickSlotName().c_str(), error.message);
        ShowMessage(flight, "NEINCARCAT", error.message);
        return frame;
    }
    ShowMessage(flight, "INCARCAT", "");
    PresentPicture();
    return static_cast<uint32_t>(state.demo.frames.size());
}

// Backspace held: the pictures run backwards, a frame a tick at first and faster the
// longer it is held, as far back as the setting lets; the flight goes on from the
// frame shown when it is let go.
uint32_t Rewind(FlightMode& flight, GameState& game, uint32_t frame) {
    // Zero or negative rewindSeconds turns rewinding off.
    const int32_t seconds = Settings().rewindSeconds;
    if (seconds <= 0) return frame;
    Timeline& timeline = *flight.timeline;
    // With 10 seconds, reach is 200 frames: at frame 500 the earliest is 300, and at frame 150 it
    // is 1. The earliest is then raised to timeline.floor when that is higher.
    const uint32_t reach = static_cast<uint32_t>(seconds) * (1000 / kFrameMs);
    uint32_t earliest = frame > reach ? frame - reach : 1;
    if (earliest < timeline.floor) earliest = timeline.floor;
    if (earliest < 1) earliest = 1;
    uint32_t shown = frame;
    for (uint32_t tick = 0;; ++tick) {
        uint32_t step = 1 + tick / kRewindTicksPerStep;
        if (step > kFastestRewind) step = kFastestRewind;
        // Clamps to earliest. Once shown equals earliest, target equals shown and nothing seeks;
        // the loop just waits for the key to be let go.
        const uint32_t target = shown > earliest + step ? shown - step : earliest;
        // Only a successful seek moves shown; after a failed seek the same step is tried on the
        // next tick.
        if (target < shown && SeekTimeline(timeline, game, shown, target)) {
            shown = target;
            PresentPicture();
        }
        Delay(kFrameMs);
        // Checked after the first tick, so a Rewind request goes back at least one step even when
        // the key is already up.
        if (!RewindHeld() || QuitRequested()) break;
    }
    // When nothing moved, nothing is cut and no assist bit is set.
    if (shown == frame) return frame;
    // Drops the frames after shown. RecordFrom then rewrites the recording up to shown.
    CutTimeline(timeline, shown);
    flight.assists |= kAssistRewound;
    RecordFrom(flight, game, shown);
    ResumeInputAfterJump(game.mouseX, game.mouseY, false);
    return shown;
}

}  // namespace

GameVersion ThisGameVersion() {
    return {static_cast<uint16_t>(kVersionMajor), static_cast<uint16_t>(kVersionMinor)};
}

// Every call returns the same static timeline and runs OpenTimeline on it again with the given
// limits.
Timeline* ProgramTimeline(const TimelineLimits& limits) {
    static Timeline timeline;
    if (OpenTimeline(timeline, limits)) return &timeline;
    std::fprintf(stderr, "rotorfire: no memory for the flight's keyframes\n");
    return nullptr;
}

// The god mode bit is never stored in assists; it is set here whenever the timeline marks a god
// mode frame.
uint8_t FlightMode::Assists() const {
    const bool godMode = timeline != nullptr && timeline->godModeFrame != 0;
    return static_cast<uint8_t>(assists | (godMode ? kAssistGodMode : 0));
}

// The recording is opened only after the start state is entered, so RecordFrom(this, game, 0) puts
// the loaded frames right behind the header. Returns the frame to go on from: 0 for a fresh
// flight.
uint32_t FlightMode::Started(GameState& game) {
    StartTimeline(*timeline, SeedInUse(), game);
    uint32_t frame = 0;
    if (start != nullptr) {
        StateError error = {};
        if (!GoOnFrom(*this, game, *start, error)) {
            std::fprintf(stderr, "rotorfire: %s\n", error.message);
            startFailed = true;
        } else {
            frame = static_cast<uint32_t>(start->demo.frames.size());
            PresentPicture();
        }
    }
    // RecordFrom with 0 always cuts to the header's cut point, because the lookup loop stops
    // before grid number 0.
    if (writer != nullptr && !recordPath.empty() && OpenRecording(*this) && frame > 0) {
        RecordFrom(*this, game, 0);
    }
    // From here on, AfterFrame takes each frame's input from the tape through TakeRecordedFrame.
    SetTapeMode(TapeMode::Record);
    return frame;
}

bool FlightMode::BeforeFrame(GameState&, uint32_t) {
    // A recording asked for but not opened, or a state that did not fly true: the
    // flight does not start.
    return !startFailed && (writer == nullptr || recordPath.empty() || opened || recordingOptional);
}

bool FlightMode::AfterFrame(GameState& game, uint32_t frame) {
    // Must come before RecordFrame, which reads this frame's inputs and checkpoint back from the
    // timeline.
    NoteLiveFrame(*timeline, game, frame, ToDemoFrame(TakeRecordedFrame()));
    if (recording) RecordFrame(*this, game, frame);
    // 40 frames after ShowMessage, the message is taken down.
    if (messageFrames > 0 && --messageFrames == 0) ShowOverlay(nullptr);
    return true;
}

// Returns the frame the loop goes on from, which a quick load or a rewind can move. Requests are
// drained on each pass, and while paused it wakes every 250 ms. Once the game is over, nothing is
// handled.
uint32_t FlightMode::BetweenFrames(GameState& game, uint32_t frame) {
    if (game.gameOver != 0) return frame;
    for (;;) {
        bool rewind = false;
        for (Request request = TakeRequest(); request != Request::None; request = TakeRequest()) {
            if (request == Request::QuickSave) SaveQuick(*this, game, frame);
            if (request == Request::QuickLoad) frame = LoadQuick(*this, game, frame);
            if (request == Request::Rewind) rewind = true;
        }
        // A Rewind request runs one rewind even when the key is no longer held.
        if (rewind || RewindHeld()) frame = Rewind(*this, game, frame);
        if (!GamePaused() || QuitRequested()) return frame;
        WaitForPlayer(kPausedWaitMs);
    }
}

void FlightMode::BeforeEndScreen(const GameState&) {
    HideMessage(*this);
}

void FlightMode::AfterEndScreen(const GameState& game, uint32_t frames) {
    // Spin passes are recorded only when every enemy was destroyed.
    const uint32_t spin = game.enemiesLeft == 0 ? RecordedSpinPasses() : kNoSpinPasses;
    SetTapeMode(TapeMode::Off);
    if (!recording) return;
    // Finishes with a checkpoint of the final state. On failure, finished stays false.
    if (!FinishDemoWriter(*writer, TakeCheckpoint(frames, game), spin, Assists())) {
        std::fprintf(stderr, "rotorfire: %s\n", writer->error.message);
        recording = false;
        return;
    }
    finished = true;
}

// Replaces assists with the taken-over bit plus the demo's declared bits, without god mode. An
// unknown declaration adds nothing. The recording then starts with every frame the timeline holds.
void FlightMode::TakeOver(const GameState& game, uint8_t demoAssists) {
    assists = kAssistTakenOver;
    if (demoAssists != kAssistsUnknown) assists |= demoAssists & ~kAssistGodMode;
    if (writer != nullptr && !recordPath.empty() && OpenRecording(*this)) {
        RecordFrom(*this, game, 0);
    }
    SetTapeMode(TapeMode::Record);
}

// Runs the state into a static scratch game and the given timeline, refusing files over
// kMostStateBytes.
bool CheckStateFile(const std::string& path, Timeline& timeline, SavedState& state) {
    static GameState scratch;
    std::vector<uint8_t> bytes;
    std::string failure;
    StateError error = {};
    if (!ReadFileBytes(path, kMostStateBytes, bytes, failure)) {
        std::fprintf(stderr, "rotorfire: %s: %s\n", path.c_str(), failure.c_str());
        return false;
    }
    if (!ReadState(bytes.data(), bytes.size(), ThisGameVersion(), state, error) ||
        !EnterSavedState(state, ThisGameVersion(), timeline, scratch, error)) {
        std::fprintf(stderr, "rotorfire: %s: %s\n", path.c_str(), error.message);
        return false;
    }
    return true;
}
