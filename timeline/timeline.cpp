/*
 * Holds a flight as one input per frame, picture and number checkpoints on a fixed grid, a
 * keyframe store and an optional anchor snapshot. Seeks restore the closest snapshot before the
 * target and rerun stored inputs silently. Every rerun or live frame passes through
 * AfterTimelineFrame, which checks or appends checkpoints, notes god mode and stores due
 * keyframes. A checkpoint mismatch, or a game that ends before the timeline does, marks the
 * timeline out of step from its earliest such frame. OpenTimeline must come first; StartTimeline
 * or LoadDemoFrames then fill it. Scans run their own copy ahead to collect events, then put the
 * live game and picture back.
 */
#include "timeline/timeline.h"

#include <cstdlib>
#include <cstring>

#include "timeline/silent_run.h"

namespace {

PackedInput Pack(const DemoFrame& frame) {
    // The mouse fields are narrowed to 16 and 8 bits for storage, and InputOf widens them back.
    return {.mouseX = static_cast<uint16_t>(frame.mouseX),
            .mouseY = static_cast<uint16_t>(frame.mouseY),
            .mouseButtons = static_cast<uint8_t>(frame.mouseButtons),
            .typedKeys = frame.typedKeys,
            .keys = frame.keys};
}

bool OnGrid(uint32_t frame) {
    // Frame 0 is never on the grid. Were kDemoCheckpointInterval 20, frames 20, 40, 60 would be,
    // with checkpoint index frame / 20 − 1, so 20 maps to 0 and 40 to 1.
    return frame > 0 && frame % kDemoCheckpointInterval == 0;
}

bool Matches(const DemoCheckpoint& a, const DemoCheckpoint& b) {
    return a.pictureHash == b.pictureHash && a.numbersHash == b.numbersHash;
}

void MarkOutOfStep(Timeline& timeline, uint32_t frame) {
    // Only the earliest out-of-step frame is kept, so a later mismatch cannot move it forward.
    if (timeline.outOfStep && timeline.outOfStepFrame <= frame) return;
    timeline.outOfStep = true;
    timeline.outOfStepFrame = frame;
}

// Runs frames after `from` up to `to` from the stored inputs, silently. A game that
// ends before the timeline does has left it: out of step. Returns the frame reached.
uint32_t RunStored(Timeline& timeline, GameState& game, uint32_t from, uint32_t to) {
    const uint32_t reached = RunSilentFrames(
        game, from, to, [&](uint32_t frame) { return InputOf(timeline, frame); },
        [&](uint32_t frame) {
            AfterTimelineFrame(timeline, game, frame);
            return true;
        });
    // A game that ended before the timeline's last frame has left the recorded flight, so it is
    // marked out of step at the frame it reached.
    if (game.gameOver != 0 && reached < timeline.frames) MarkOutOfStep(timeline, reached);
    return reached;
}

int EnemiesHit(const GameState& game) {
    int hit = 0;
    for (const EnemyCraft& enemy : game.enemies)
        hit += enemy.state != kIntact;
    return hit;
}

void NoteEvent(Timeline& timeline, uint32_t frame, FlightEventKind kind) {
    // Events past kMostFlightEvents are silently dropped.
    if (timeline.eventCount < kMostFlightEvents) {
        timeline.events[timeline.eventCount++] = {frame, kind};
    }
}

// The live moment that a scan leaves and comes back to.
struct LiveMoment {
    Snapshot snapshot;
    uint8_t picture[kScreenWidth * kScreenHeight];
};
// One shared buffer holds the live game and picture while a scan borrows the game.
LiveMoment live;

}  // namespace

bool OpenTimeline(Timeline& timeline, const TimelineLimits& limits) {
    // The buffers are allocated only on the first call. A later call only reopens the keyframe
    // store.
    if (timeline.inputs == nullptr) {
        // Zeroed memory, untouched until frames fill it.
        timeline.inputs =
            static_cast<PackedInput*>(std::calloc(limits.frames, sizeof(PackedInput)));
        // This allows one checkpoint per grid frame, plus one.
        timeline.checkpoints = static_cast<DemoCheckpoint*>(
            std::calloc(limits.frames / kDemoCheckpointInterval + 1, sizeof(DemoCheckpoint)));
        timeline.events =
            static_cast<FlightEvent*>(std::calloc(kMostFlightEvents, sizeof(FlightEvent)));
        if (timeline.inputs == nullptr || timeline.checkpoints == nullptr ||
            timeline.events == nullptr) {
            return false;
        }
        timeline.inputCapacity = limits.frames;
    }
    return OpenKeyframeStore(timeline.keyframes, limits.keyframeBytes);
}

void StartTimeline(Timeline& timeline, uint32_t seed, const GameState& game) {
    timeline.seed = seed;
    timeline.frames = 0;
    timeline.checkpointCount = 0;
    timeline.hasAnchor = false;
    timeline.floor = 0;
    timeline.outOfStep = false;
    timeline.outOfStepFrame = 0;
    timeline.godModeFrame = 0;
    timeline.eventCount = 0;
    ClearKeyframes(timeline.keyframes);
    // A keyframe at frame 0 lets any seek back to the start find a snapshot.
    PutKeyframe(timeline.keyframes, 0, game);
}

bool LoadDemoFrames(Timeline& timeline, const Demo& demo, uint32_t keep) {
    if (demo.frames.size() > timeline.inputCapacity) return false;
    timeline.seed = demo.header.seed;
    timeline.frames = static_cast<uint32_t>(demo.frames.size());
    for (uint32_t i = 0; i < timeline.frames; ++i)
        timeline.inputs[i] = Pack(demo.frames[i]);
    timeline.checkpointCount = 0;
    // Only checkpoints that continue the grid without a gap are kept. With interval 20,
    // checkpoints at 20, 40 and 80 keep two, and a last one at 247 is skipped. A missing 60 stops
    // all that follow.
    for (const DemoCheckpoint& checkpoint : demo.checkpoints) {
        if (OnGrid(checkpoint.frame) &&
            checkpoint.frame == (timeline.checkpointCount + 1) * kDemoCheckpointInterval) {
            timeline.checkpoints[timeline.checkpointCount++] = checkpoint;
        }
    }
    // Keyframes and the anchor up to keep were made from the same inputs, so they stay; those
    // after it are dropped.
    DropKeyframesAfter(timeline.keyframes, keep);
    if (timeline.hasAnchor && timeline.anchorFrame > keep) timeline.hasAnchor = false;
    timeline.outOfStep = false;
    timeline.godModeFrame = 0;
    timeline.eventCount = 0;
    return true;
}

DemoFrame InputOf(const Timeline& timeline, uint32_t frame) {
    // Frames count from 1, so frame n is stored at index n − 1, and frame 0 has no input.
    const PackedInput& input = timeline.inputs[frame - 1];
    return {.mouseX = input.mouseX,
            .mouseY = input.mouseY,
            .mouseButtons = input.mouseButtons,
            .keys = input.keys,
            .typedKeys = input.typedKeys};
}

bool TimelineFull(const Timeline& timeline) {
    return timeline.frames >= timeline.inputCapacity;
}

void NoteLiveFrame(Timeline& timeline, const GameState& game, uint32_t frame,
                   const DemoFrame& input) {
    if (frame == 0 || frame > timeline.inputCapacity) return;
    // A frame played inside the timeline replaces what followed. With 500 frames and frame 300
    // played, the timeline is cut to 299 and then holds 300.
    if (frame <= timeline.frames) CutTimeline(timeline, frame - 1);
    timeline.inputs[frame - 1] = Pack(input);
    timeline.frames = frame;
    AfterTimelineFrame(timeline, game, frame);
}

void AfterTimelineFrame(Timeline& timeline, const GameState& game, uint32_t frame) {
    // godModeFrame keeps the earliest frame run with god mode on; 0 means none.
    if (game.godMode == 1 && (timeline.godModeFrame == 0 || frame < timeline.godModeFrame)) {
        timeline.godModeFrame = frame;
    }
    // No checkpoint is taken or checked once the game is over.
    if (OnGrid(frame) && game.gameOver == 0) {
        const uint32_t index = frame / kDemoCheckpointInterval - 1;
        // An existing checkpoint is compared; the next one along the grid is appended. A frame
        // further on adds nothing, which keeps the checkpoint list free of gaps.
        if (index < timeline.checkpointCount) {
            if (!Matches(timeline.checkpoints[index], TakeCheckpoint(frame, game))) {
                MarkOutOfStep(timeline, frame);
            }
        } else if (index == timeline.checkpointCount) {
            timeline.checkpoints[index] = TakeCheckpoint(frame, game);
            ++timeline.checkpointCount;
        }
    }
    if (KeyframeDue(timeline.keyframes, frame)) PutKeyframe(timeline.keyframes, frame, game);
}

const DemoCheckpoint* CheckpointOf(const Timeline& timeline, uint32_t frame) {
    if (!OnGrid(frame)) return nullptr;
    const uint32_t index = frame / kDemoCheckpointInterval - 1;
    return index < timeline.checkpointCount ? &timeline.checkpoints[index] : nullptr;
}

bool SeekTimeline(Timeline& timeline, GameState& game, uint32_t current, uint32_t target) {
    if (target > timeline.frames) return false;
    uint32_t from = 0;
    if (target == 0) {
        const Snapshot* start = KeyframeAtOrBefore(timeline.keyframes, 0, from);
        if (start == nullptr) return false;
        RestoreSnapshot(*start, game, false);
        return true;
    }
    // The search uses target − 1, so at least one frame always runs and draws the target's
    // picture, which a restored snapshot does not hold.
    const Snapshot* start = KeyframeAtOrBefore(timeline.keyframes, target - 1, from);
    // The anchor wins when it is later than the keyframe found and still before the target.
    if (timeline.hasAnchor && timeline.anchorFrame <= target - 1 &&
        (start == nullptr || timeline.anchorFrame > from)) {
        start = &timeline.anchor;
        from = timeline.anchorFrame;
    }
    // Running on from where the game stands is as good when nothing lies between.
    if (current < target && (start == nullptr || current >= from)) {
        start = nullptr;
        from = current;
    } else if (start == nullptr) {
        return false;
    }
    if (start != nullptr) RestoreSnapshot(*start, game, false);
    // The seek fails if the game ends before reaching target.
    return RunStored(timeline, game, from, target) == target;
}

uint32_t RunAhead(Timeline& timeline, GameState& game, uint32_t current, uint32_t count) {
    if (current >= timeline.frames || game.gameOver != 0) return current;
    const uint32_t room = timeline.frames - current;
    // count is clamped to the frames left: from 90 of 100 frames, a count of 30 runs to 100.
    return RunStored(timeline, game, current, current + (count < room ? count : room));
}

void CutTimeline(Timeline& timeline, uint32_t frame) {
    if (frame >= timeline.frames) return;
    timeline.frames = frame;
    // With interval 20, a cut at 59 keeps 2 checkpoints, at 20 and 40.
    const uint32_t checkpoints = frame / kDemoCheckpointInterval;
    if (timeline.checkpointCount > checkpoints) timeline.checkpointCount = checkpoints;
    DropKeyframesAfter(timeline.keyframes, frame);
    if (timeline.hasAnchor && timeline.anchorFrame > frame) timeline.hasAnchor = false;
    // Events are popped from the end, which relies on their being noted in frame order, as scans
    // note them.
    while (timeline.eventCount > 0 && timeline.events[timeline.eventCount - 1].frame > frame)
        --timeline.eventCount;
    if (timeline.outOfStep && timeline.outOfStepFrame > frame) timeline.outOfStep = false;
    if (timeline.godModeFrame > frame) timeline.godModeFrame = 0;
}

uint32_t SharedFrames(const Timeline& timeline, const Demo& demo) {
    if (timeline.seed != demo.header.seed) return 0;
    uint32_t frame = 0;
    // Counts the leading frames whose inputs agree; with a different seed, no frame is shared.
    while (frame < timeline.frames && frame < demo.frames.size() &&
           InputOf(timeline, frame + 1) == demo.frames[frame]) {
        ++frame;
    }
    return frame;
}

void SetAnchor(Timeline& timeline, uint32_t frame, const Snapshot& snapshot) {
    timeline.anchor = snapshot;
    timeline.anchorFrame = frame;
    timeline.hasAnchor = true;
}

void StartScan(TimelineScan& scan, const GameState& gameAtStart) {
    // The scan owns its own snapshot, starting from the game at frame 0, and replays from there
    // independently of the live game.
    TakeSnapshot(gameAtStart, scan.state);
    scan.frame = 0;
    scan.done = false;
}

bool ScanAhead(Timeline& timeline, TimelineScan& scan, GameState& game, uint32_t frames) {
    if (scan.done || scan.frame >= timeline.frames) {
        scan.done = true;
        return false;
    }
    // The live game and the shown picture are saved first, because the scan runs its frames
    // through the same game and display.
    TakeSnapshot(game, live.snapshot);
    std::memcpy(live.picture, ShownPage(), sizeof(live.picture));
    RestoreSnapshot(scan.state, game, false);

    // The scan stops at the timeline's end: at scan frame 950 of 1000 with frames = 100, last is
    // 1000.
    const uint32_t last =
        timeline.frames - scan.frame < frames ? timeline.frames : scan.frame + frames;
    // What a frame's events change, before it runs.
    int16_t missiles = game.missileShots, health = game.health;
    // These baselines come from the scan's state, so the first frame's events are measured against
    // the frame before it.
    int hit = EnemiesHit(game);
    scan.frame = RunSilentFrames(
        game, scan.frame, last, [&](uint32_t frame) { return InputOf(timeline, frame); },
        [&](uint32_t frame) {
            AfterTimelineFrame(timeline, game, frame);
            if (EnemiesHit(game) > hit) NoteEvent(timeline, frame, FlightEventKind::EnemyHit);
            if (game.health < health) NoteEvent(timeline, frame, FlightEventKind::PlayerHit);
            if (game.missileShots > missiles) {
                NoteEvent(timeline, frame, FlightEventKind::MissileFired);
            }
            missiles = game.missileShots;
            health = game.health;
            hit = EnemiesHit(game);
            return true;
        });
    if (game.gameOver != 0 && scan.frame < timeline.frames) MarkOutOfStep(timeline, scan.frame);
    // A scan ends at the timeline's end or when its game ends; the return value is false from then
    // on.
    if (game.gameOver != 0 || scan.frame >= timeline.frames) scan.done = true;
    TakeSnapshot(game, scan.state);

    // Restoring clears the pages, so the saved picture is put back on display as well.
    RestoreSnapshot(live.snapshot, game, false);
    PutShownPage(live.picture);
    return !scan.done;
}
