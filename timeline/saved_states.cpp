/*
 * Writes and enters saved states, each a keyframe snapshot plus the demo of inputs and checkpoints
 * leading to its frame. MakeSavedState re-flies the saved frame from the keyframe just before it,
 * and keeps the state only if the checkpoint comes out the same. EnterSavedState re-flies the demo
 * and hands the flight to the timeline only once the checkpoints agree. It starts from the stored
 * keyframe when one was read, and from the world's start otherwise. Both first remember the game,
 * its shown picture and its seed, and put them back on every failure after that.
 */
#include "timeline/saved_states.h"

#include <cstring>

#include "timeline/silent_run.h"

namespace {

// Equal only when frame, picture hash and numbers hash all agree.
bool Matches(const DemoCheckpoint& a, const DemoCheckpoint& b) {
    return a.frame == b.frame && a.pictureHash == b.pictureHash && a.numbersHash == b.numbersHash;
}

// Where the flight in progress stands, to go back to when a state fails.
struct Moment {
    Snapshot snapshot;
    uint8_t picture[kScreenWidth * kScreenHeight];
    uint32_t seed;
};
// One shared moment and two shared snapshots, so each call overwrites what the previous one
// remembered. EnterSavedState passes atKeyframe to SetAnchor.
Moment before;
Snapshot atStart, atKeyframe;

void Remember(const GameState& game) {
    TakeSnapshot(game, before.snapshot);
    std::memcpy(before.picture, ShownPage(), sizeof before.picture);
    before.seed = SeedInUse();
}

void GoBack(GameState& game) {
    RestoreSnapshot(before.snapshot, game, false);
    PutShownPage(before.picture);
    SetSeedInUse(before.seed);
}

// The game as InitGame starts the world of seed, started silently.
void StartWorld(GameState& game, uint32_t seed, Snapshot& snapshot) {
    // The silent flag is on only around InitGame; the snapshot is taken after it is off again.
    RunSilently(true);
    UseSeedOnce(seed);
    InitGame(game);
    RunSilently(false);
    TakeSnapshot(game, snapshot);
}

}  // namespace

bool MakeSavedState(Timeline& timeline, GameState& game, uint32_t frame, GameVersion version,
                    uint8_t assists, SavedState& out, StateError& error) {
    // A state at frame n holds the keyframe of n - 1, so frame 0 is refused, as is any frame the
    // timeline has not flown.
    if (frame == 0 || frame > timeline.frames) {
        return FailState(error, StateErrorKind::kCannotWrite, "no frame to save yet");
    }
    Remember(game);
    const DemoCheckpoint shown = TakeCheckpoint(frame, game);
    // The presses waiting for the next frame are the player's now, not the keyframe's.
    const PlatformState& now = before.snapshot.platform;
    if (!SeekTimeline(timeline, game, frame, frame - 1)) {
        GoBack(game);
        return FailState(error, StateErrorKind::kCannotWrite, "frame %u cannot be reached again",
                         frame - 1);
    }
    // The keyframe is frame - 1's state carrying frame's waiting presses. For example, saving at
    // 100 keeps frame 99 and re-flies frame 100 from it.
    out = SavedState{};
    TakeSnapshot(game, out.keyframe);
    out.keyframe.platform.pendingPresses = now.pendingPresses;
    out.keyframe.platform.notedKeys = now.notedKeys;
    // This seek's result goes unchecked; the checkpoint comparison below is the only test of it.
    SeekTimeline(timeline, game, frame - 1, frame);
    if (!Matches(TakeCheckpoint(frame, game), shown)) {
        GoBack(game);
        return FailState(error, StateErrorKind::kCannotWrite, "frame %u did not fly the same again",
                         frame);
    }

    out.formatVersion = kStateFormatVersion;
    out.gameVersionMajor = version.major;
    out.gameVersionMinor = version.minor;
    out.assists = assists;
    out.keyframeFrame = frame - 1;
    out.keyframeRead = true;
    Demo& demo = out.demo;
    demo.header = {};
    demo.header.formatVersion = kDemoFormatVersion;
    demo.header.gameVersionMajor = version.major;
    demo.header.gameVersionMinor = version.minor;
    demo.header.seed = timeline.seed;
    demo.header.spinPasses = kNoSpinPasses;
    demo.header.assists = kAssistsUnknown;
    demo.cutShort = true;
    demo.frames.reserve(frame);
    for (uint32_t f = 1; f <= frame; ++f)
        demo.frames.push_back(InputOf(timeline, f));
    // Takes the timeline's checkpoints strictly before frame, then appends the shown one. Frame
    // thus appears once even when it is a multiple of the interval.
    for (uint32_t f = kDemoCheckpointInterval; f < frame; f += kDemoCheckpointInterval) {
        const DemoCheckpoint* checkpoint = CheckpointOf(timeline, f);
        if (checkpoint == nullptr) {
            GoBack(game);
            return FailState(error, StateErrorKind::kCannotWrite, "no checkpoint at frame %u", f);
        }
        demo.checkpoints.push_back(*checkpoint);
    }
    demo.checkpoints.push_back(shown);
    demo.header.frameCount = frame;
    demo.header.checkpointCount = static_cast<uint32_t>(demo.checkpoints.size());
    // On success the game stands at frame as re-flown, not as the remembered copy.
    return true;
}

bool EnterSavedState(const SavedState& state, GameVersion version, Timeline& timeline,
                     GameState& game, StateError& error) {
    const Demo& demo = state.demo;
    const uint32_t last = static_cast<uint32_t>(demo.frames.size());
    // Needs at least one checkpoint; MakeSavedState always appends the one at the saved frame.
    const DemoCheckpoint& lastCheckpoint = demo.checkpoints.back();
    Remember(game);
    const uint32_t common = SharedFrames(timeline, demo);
    // The world's start: the timeline's own when it flies the same world.
    uint32_t zero = 0;
    // Asked for frame 0, KeyframeAtOrBefore finds only slot 0 itself. A timeline without a start
    // keyframe therefore also counts as a new world.
    const Snapshot* start = timeline.seed == demo.header.seed
                                ? KeyframeAtOrBefore(timeline.keyframes, 0, zero)
                                : nullptr;
    const bool newWorld = start == nullptr;
    if (newWorld) {
        StartWorld(game, demo.header.seed, atStart);
    } else {
        atStart = *start;
    }
    // Demo frames count from 1, so frame n's input sits at index n - 1.
    auto inputAt = [&](uint32_t frame) { return demo.frames[frame - 1]; };

    if (state.keyframeRead) {
        RestoreSnapshot(state.keyframe, game, true);
        atKeyframe = state.keyframe;
        // Re-flies only from keyframeFrame to last: for a state saved at 100, that is frame 100
        // alone, starting from the keyframe of 99.
        const uint32_t reached = RunSilentFrames(game, state.keyframeFrame, last, inputAt,
                                                 [](uint32_t) { return true; });
        if (reached != last || !Matches(TakeCheckpoint(last, game), lastCheckpoint)) {
            GoBack(game);
            return FailState(error, StateErrorKind::kKeyframeDiffers,
                             "the keyframe does not meet its checkpoint at frame %u", last);
        }
    } else {
        // Another game version saved it: its flight is trusted once this version has
        // flown it through every checkpoint.
        RestoreSnapshot(atStart, game, false);
        size_t next = 0;
        uint32_t outOfStep = 0;
        // Returning false stops the run at the first checkpoint that differs and records its
        // frame.
        RunSilentFrames(game, 0, last, inputAt, [&](uint32_t frame) {
            if (frame == state.keyframeFrame) TakeSnapshot(game, atKeyframe);
            if (next < demo.checkpoints.size() && demo.checkpoints[next].frame == frame) {
                if (!Matches(TakeCheckpoint(frame, game), demo.checkpoints[next])) {
                    outOfStep = frame;
                    return false;
                }
                ++next;
            }
            return true;
        });
        // Frame 0's keyframe is the start itself.
        if (state.keyframeFrame == 0) atKeyframe = atStart;
        // The frames ran without a mismatch but checkpoints remain. If the game is over, the first
        // unmet checkpoint's frame is reported, otherwise last.
        if (outOfStep == 0 && next < demo.checkpoints.size()) {
            outOfStep = game.gameOver != 0 ? demo.checkpoints[next].frame : last;
        }
        if (outOfStep != 0) {
            GoBack(game);
            return FailState(error, StateErrorKind::kPlaysDifferently,
                             "saved by rotorfire %u.%u, which flies differently from this "
                             "version %u.%u (out of step at frame %u)",
                             unsigned{state.gameVersionMajor}, unsigned{state.gameVersionMinor},
                             unsigned{version.major}, unsigned{version.minor}, outOfStep);
        }
    }

    // The state flies true: the timeline takes its flight.
    const uint32_t keep = newWorld ? 0 : common;
    // A new world keeps none of the timeline's frames; the same world keeps the frames shared with
    // the demo.
    LoadDemoFrames(timeline, demo, keep);
    if (newWorld) {
        // The old keyframes belong to another world, so the fresh start becomes the keyframe of
        // frame 0.
        ClearKeyframes(timeline.keyframes);
        PutKeyframeSnapshot(timeline.keyframes, 0, atStart);
    }
    SetAnchor(timeline, state.keyframeFrame, atKeyframe);
    // floor is 0 when at most one frame beyond the kept ones is new (keep 99, last 100), and
    // otherwise the keyframe's frame.
    timeline.floor = keep + 1 >= last ? 0 : state.keyframeFrame;
    SetSeedInUse(demo.header.seed);
    return true;
}
