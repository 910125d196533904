/*
 * Plays a recorded demo in the window under a control bar, and separately reaches one demo frame
 * without showing anything. DemoPlayer is the set of hooks RunGameLoop calls. Started sets up the
 * timeline and the background scan. BeforeFrame feeds each recorded input. AfterFrame and
 * AfterEndScreen check that the game stays in step with the recording, keeping the earliest frame
 * where it does not. BetweenFrames handles the player's requests, the pause and the speed. Once
 * TakeOver runs, every hook forwards to the FlightMode, so the player flies on from that frame.
 * FrameReach uses the same hook shape only to seek, and PlayDemoBytes turns a demo's bytes into an
 * exit status.
 */
#include "frontend/player.h"

#include <cstdio>
#include <cstring>

#include "demo/checkpoints.h"
#include "frontend/play.h"
#include "frontend/summary.h"
#include "loop/game_loop.h"
#include "platform/input_tape.h"
#include "platform/overlay.h"
#include "platform/platform.h"
#include "platform/session.h"

namespace {

// A jump of 100 frames at kFrameMs (50 ms) a frame is the 5 seconds.
constexpr uint32_t kJumpFrames = 100;         // Left and Right: 5 s
constexpr uint32_t kScanFramesPerCall = 100;  // the background scan's share of a frame: ~7 ms
constexpr int kSlowest = -2;                  // speed 2^step: 1/4x
constexpr int kFastest = 4;                   // 16x
// One frame's time at 1x; below 1x, BetweenFrames waits this long once for each extra pause a
// frame gets.
constexpr uint32_t kFrameMs = 50;
// While paused with the scan done, each pass waits up to this for the player, so requests are
// still read four times a second.
constexpr uint32_t kPausedWaitMs = 250;

// The bar over the bottom of the picture: the track with the events' marks, then
// the time, the frame and the speed.
constexpr int32_t kBarTop = 186;
// The track runs from x 4 to x 315 of the 320-pixel-wide picture and is two rows tall, starting at
// kTrackRow; the text sits below it.
constexpr int32_t kTrackLeft = 4;
constexpr int32_t kTrackRight = 315;
constexpr int32_t kTrackRow = 188;
constexpr int32_t kTextRow = 195;

// The one overlay for the bar, cleared and redrawn whole by every DrawBar.
Overlay bar;

uint8_t MarkColour(FlightEventKind kind) {
    switch (kind) {
        case FlightEventKind::EnemyHit:
            return LightRed;
        case FlightEventKind::PlayerHit:
            return Yellow;
        default:
            return LightCyan;
    }
}

// Maps frame 1..frames linearly onto kTrackLeft..kTrackRight. For example, frame 501 of 1001 gives
// 4 + 311 * 500 / 1000 = 159. The 64-bit product keeps long demos from overflowing, and a demo of
// one frame or none pins everything to the left end.
int32_t TrackX(uint32_t frame, uint32_t frames) {
    if (frames <= 1) return kTrackLeft;
    const int64_t span = kTrackRight - kTrackLeft;
    return kTrackLeft + static_cast<int32_t>(span * (int64_t{frame} - 1) / (int64_t{frames} - 1));
}

// Draws, in order: a black background, the played part of the track in white up to the current
// frame's x, the rest in dark gray, a two-row mark at the bar's top for each event, and then the
// three texts.
void DrawBar(const Timeline& timeline, uint32_t frame, int speed, bool paused) {
    ClearOverlay(bar, false);
    OverlayBox(bar, 0, kBarTop, kScreenWidth - 1, kScreenHeight - 1, Black);
    const int32_t played = TrackX(frame, timeline.frames);
    OverlayBox(bar, kTrackLeft, kTrackRow, played, kTrackRow + 1, White);
    if (played < kTrackRight)
        OverlayBox(bar, played + 1, kTrackRow, kTrackRight, kTrackRow + 1, DarkGray);
    for (uint32_t i = 0; i < timeline.eventCount; ++i) {
        const FlightEvent& event = timeline.events[i];
        const int32_t x = TrackX(event.frame, timeline.frames);
        OverlayBox(bar, x, kBarTop, x, kBarTop + 1, MarkColour(event.kind));
    }
    PlayerBarText text;
    DescribePlayerBar(frame, timeline.frames, speed, paused, text);
    // The texts are 8 pixels a character. The time is shifted right by half its width and the
    // speed left by half of its own, so together with OverlayText's x they line up with the
    // track's two ends.
    const auto width = [](const char* line) { return 8 * static_cast<int32_t>(std::strlen(line)); };
    OverlayText(bar, kTrackLeft + width(text.time) / 2, kTextRow, text.time, LightGray);
    OverlayText(bar, kScreenWidth / 2, kTextRow, text.frame, White);
    OverlayText(bar, kTrackRight + 1 - width(text.speed) / 2, kTextRow, text.speed,
                paused ? Yellow : LightGreen);
}

// The game loop's hooks of the demo player; after T, the flight's.
struct DemoPlayer {
    const Demo& demo;
    Timeline& timeline;
    FlightMode& flight;
    // The frame to open at, paused; 0 plays from the start.
    uint32_t at;
    // Progress of the background pass over the demo; each BetweenFrames pass advances it by
    // kScanFramesPerCall frames until it is done.
    TimelineScan scan = {};
    bool paused = false;
    // The speed as a power of two, 2^speed, kept within kSlowest..kFastest; 0 is 1x.
    int speed = 0;
    uint32_t slowWaits = 0;  // frame pauses waited at a speed below 1x
    // Once set, every hook hands its work to flight, and the demo's timeline is cut at the frame
    // where the player took over.
    bool tookOver = false;
    // Set when a seek fails or a stop is asked for between frames; BeforeFrame then returns false.
    bool stopping = false;
    PlayerOutcome outcome = {};

    // Keeps only the earliest frame reported. A report at 500 after one at 300 leaves 300; a
    // report at 300 after one at 500 replaces it.
    void OutOfStepAt(uint32_t frame) {
        if (outcome.outOfStep && outcome.outOfStepFrame <= frame) return;
        outcome.outOfStep = true;
        outcome.outOfStepFrame = frame;
    }

    // The bar anew over the picture on display.
    void ShowBar(uint32_t frame) {
        // Redraws the bar over the picture already shown, for changes such as pause or speed that
        // run no frame.
        DrawBar(timeline, frame, speed, paused);
        ShowOverlay(&bar);
    }

    // A frame reached: its picture with the bar.
    void Show(uint32_t frame) {
        // After a seek, presents the new frame's picture with the bar drawn for it.
        DrawBar(timeline, frame, speed, paused);
        PresentPicture();
    }

    // Moves to the target frame (within the demo) and shows it.
    uint32_t Jump(GameState& game, uint32_t frame, uint32_t target) {
        // Clamps the target to 1..frames, so frame 950 plus 100 in a 1000-frame demo lands on
        // 1000. A failed seek records where the timeline went out of step (else the target), sets
        // stopping, and leaves the frame where it was.
        if (target < 1) target = 1;
        if (target > timeline.frames) target = timeline.frames;
        if (!SeekTimeline(timeline, game, frame, target)) {
            OutOfStepAt(timeline.outOfStep ? timeline.outOfStepFrame : target);
            stopping = true;
            return frame;
        }
        Show(target);
        return target;
    }

    // Returns the first listed event later than frame; with none, the same frame, so the jump
    // stays put. EventBefore mirrors this from the end of the list.
    uint32_t EventAfter(uint32_t frame) const {
        for (uint32_t i = 0; i < timeline.eventCount; ++i) {
            if (timeline.events[i].frame > frame) return timeline.events[i].frame;
        }
        return frame;
    }

    uint32_t EventBefore(uint32_t frame) const {
        for (uint32_t i = timeline.eventCount; i > 0; --i) {
            if (timeline.events[i - 1].frame < frame) return timeline.events[i - 1].frame;
        }
        return frame;
    }

    // Cutting the timeline drops the recorded frames after this one. Clearing the requests keeps
    // keys still queued for the player from reaching the flight, and input resumes from the game's
    // current mouse position. The flight then starts with the demo's assists.
    void TakeOver(GameState& game, uint32_t frame) {
        tookOver = outcome.tookOver = true;
        CutTimeline(timeline, frame);
        ShowOverlay(nullptr);
        ShowReplay(false);
        ClearRequests();
        ResumeInputAfterJump(game.mouseX, game.mouseY, true);
        flight.TakeOver(game, demo.header.assists);
    }

    // Acts on one request; false once the player took over.
    bool Act(Request request, GameState& game, uint32_t& frame) {
        const uint32_t last = timeline.frames;
        switch (request) {
            case Request::PlayerPause:
                paused = !paused;
                ShowBar(frame);
                break;
            case Request::PlayerBack:
                // Five seconds back, but never before frame 1.
                frame = Jump(game, frame, frame > kJumpFrames ? frame - kJumpFrames : 1);
                break;
            case Request::PlayerAhead:
                frame = Jump(game, frame, frame + kJumpFrames);
                break;
            case Request::StepBack:
                // Single steps work only while paused, and never past either end.
                if (paused && frame > 1) frame = Jump(game, frame, frame - 1);
                break;
            case Request::StepAhead:
                if (paused && frame < last) frame = Jump(game, frame, frame + 1);
                break;
            case Request::Faster:
            case Request::Slower:
                speed += request == Request::Faster ? 1 : -1;
                speed = speed < kSlowest ? kSlowest : speed > kFastest ? kFastest : speed;
                ShowBar(frame);
                break;
            case Request::FirstFrame:
                frame = Jump(game, frame, 1);
                break;
            case Request::LastFrame:
                // The end screen plays once playback runs past the last frame.
                paused = true;
                frame = Jump(game, frame, last);
                break;
            case Request::NextEvent:
                frame = Jump(game, frame, EventAfter(frame));
                break;
            case Request::PreviousEvent:
                frame = Jump(game, frame, EventBefore(frame));
                break;
            case Request::TakeOver:
                TakeOver(game, frame);
                return false;
            default:
                // JumpTo0..JumpTo90 are taken as consecutive values, one per tenth: tenth n goes
                // to n * last / 10. For example, JumpTo30 in a 1000-frame demo goes to frame 300,
                // and JumpTo0 goes to 0, which Jump raises to 1.
                if (request >= Request::JumpTo0 && request <= Request::JumpTo90) {
                    const uint64_t tenths =
                        static_cast<uint64_t>(request) - static_cast<uint64_t>(Request::JumpTo0);
                    frame = Jump(game, frame, static_cast<uint32_t>(tenths * last / 10));
                }
                break;
        }
        return true;
    }

    // Returns the frame the loop counts from. With at set, it opens paused on that frame, or on
    // the frame where a failed seek stopped.
    uint32_t Started(GameState& game) {
        ShowReplay(true);
        StartTimeline(timeline, demo.header.seed, game);
        LoadDemoFrames(timeline, demo, 0);
        StartScan(scan, game);
        SetTapeMode(TapeMode::Play);
        // Frame 0 is drawn before any frame has run, so the bar shows from the start.
        DrawBar(timeline, 0, speed, paused);
        ShowOverlay(&bar);
        if (at == 0) return 0;
        paused = true;
        return Jump(game, 0, at);
    }

    // Each frame runs on its recorded input, and the bar is drawn for it before the picture comes.
    bool BeforeFrame(GameState& game, uint32_t frame) {
        if (tookOver) return flight.BeforeFrame(game, frame);
        if (stopping) return false;
        // The recorded frames are over, but the game is not: it has drifted, unless
        // the file was cut short.
        if (frame > timeline.frames) {
            if (!demo.cutShort) OutOfStepAt(timeline.frames);
            return false;
        }
        SetNextFrameInput(ToFrameInput(InputOf(timeline, frame)));
        DrawBar(timeline, frame, speed, paused);
        return true;
    }

    // After the take-over the flight decides. Otherwise the frame is recorded as reached, and the
    // run ends on a stop request or on the timeline's own out-of-step finding.
    bool AfterFrame(GameState& game, uint32_t frame) {
        if (tookOver) return flight.AfterFrame(game, frame);
        AfterTimelineFrame(timeline, game, frame);
        outcome.frames = frame;
        if (StopRequested()) {
            outcome.stopped = true;
            return false;
        }
        if (timeline.outOfStep && timeline.outOfStepFrame <= frame) {
            OutOfStepAt(timeline.outOfStepFrame);
            return false;
        }
        // A game that ended returns true only on the recorded last frame of a file that was not
        // cut short; any other end returns false.
        if (game.gameOver == 1) {
            // A game that ends before its last recorded frame has drifted.
            if (frame < timeline.frames) OutOfStepAt(frame);
            return frame == timeline.frames && !demo.cutShort;
        }
        return true;
    }

    // Loops without running a frame while paused or slowed. Each pass handles the queued requests
    // first, then does a share of the scan, then either waits or lets the next frame run.
    uint32_t BetweenFrames(GameState& game, uint32_t frame) {
        if (tookOver) return flight.BetweenFrames(game, frame);
        for (;;) {
            if (StopRequested()) {
                outcome.stopped = stopping = true;
                return frame;
            }
            for (Request request = TakeRequest(); request != Request::None;
                 request = TakeRequest()) {
                if (!Act(request, game, frame)) return flight.BetweenFrames(game, frame);
                if (stopping) return frame;
            }
            outcome.frames = frame;
            if (QuitRequested()) return frame;
            const bool scanning = !scan.done;
            // A scan that finishes while paused redraws the bar, as the picture is not renewed
            // then.
            if (scanning && !ScanAhead(timeline, scan, game, kScanFramesPerCall) && paused) {
                ShowBar(frame);  // the last marks
            }
            if (paused) {
                // While the scan is still working no wait is made, so a paused player lets the
                // scan run at full pace.
                if (!scanning) WaitForPlayer(kPausedWaitMs);
                continue;
            }
            if (game.gameOver != 0) return frame;  // the end screen follows
            // At speed -2, 1 << 2 is 4: the pass delays three times (slowWaits 0, 1, 2) before the
            // frame runs, so each frame takes four 50 ms pauses.
            if (speed < 0 && slowWaits + 1 < (1u << -speed)) {
                ++slowWaits;
                Delay(kFrameMs);
                continue;
            }
            slowWaits = 0;
            // At speed 3, RunAhead runs 7 frames here and the loop runs one more: 8 frames a pass.
            if (speed > 0) frame = RunAhead(timeline, game, frame, (1u << speed) - 1);
            outcome.frames = frame;
            return frame;
        }
    }

    bool Stopping() const { return stopping; }

    void BeforeEndScreen(const GameState& game) {
        if (tookOver) {
            flight.BeforeEndScreen(game);
            return;
        }
        ShowOverlay(nullptr);
        // The end screen spins as many passes as the recording did, or 0 when its header records
        // none.
        SetSpinPasses(demo.header.spinPasses == kNoSpinPasses ? 0 : demo.header.spinPasses);
    }

    // The last checkpoint is taken once the end screen has run, so it pins that too.
    void AfterEndScreen(const GameState& game, uint32_t frames) {
        if (tookOver) {
            flight.AfterEndScreen(game, frames);
            return;
        }
        // The checkpoint taken after the end screen must match both hashes of the demo's last one.
        // A demo with no checkpoints counts as out of step at the last frame.
        const DemoCheckpoint shown = TakeCheckpoint(frames, game);
        if (demo.checkpoints.empty() || demo.checkpoints.back().pictureHash != shown.pictureHash ||
            demo.checkpoints.back().numbersHash != shown.numbersHash) {
            OutOfStepAt(frames);
        }
        SetTapeMode(TapeMode::Off);
    }

    bool FinishOnQuit() const { return tookOver; }
};

// Reaches one frame and stops there: nothing is shown.
struct FrameReach {
    const Demo& demo;
    Timeline& timeline;
    uint32_t frame;
    bool reached = false;

    uint32_t Started(GameState& game) {
        StartTimeline(timeline, demo.header.seed, game);
        LoadDemoFrames(timeline, demo, 0);
        // True only when the seek reached the frame and the timeline found no drift on the way.
        // The other hooks refuse every frame, so the loop shows nothing.
        reached = SeekTimeline(timeline, game, 0, frame) && !timeline.outOfStep;
        return frame;
    }
    bool BeforeFrame(GameState&, uint32_t) { return false; }
    bool AfterFrame(GameState&, uint32_t) { return false; }
    uint32_t BetweenFrames(GameState&, uint32_t at) { return at; }
    bool Stopping() const { return true; }
    void BeforeEndScreen(const GameState&) {}
    void AfterEndScreen(const GameState&, uint32_t) {}
    bool FinishOnQuit() const { return false; }
};

}  // namespace

// The speed reads "PAUZA" while paused. Otherwise step -2 gives "1/4X", 0 gives "1X" and 3 gives
// "8X". The time shows the current frame's time over the whole demo's.
void DescribePlayerBar(uint32_t frame, uint32_t frames, int speedStep, bool paused,
                       PlayerBarText& text) {
    char now[16], total[16];
    FormatFlightTime(frame, now, sizeof now);
    FormatFlightTime(frames, total, sizeof total);
    std::snprintf(text.time, sizeof text.time, "%s/%s", now, total);
    std::snprintf(text.frame, sizeof text.frame, "F %u", frame);
    if (paused) {
        std::snprintf(text.speed, sizeof text.speed, "PAUZA");
    } else if (speedStep < 0) {
        std::snprintf(text.speed, sizeof text.speed, "1/%uX", 1u << -speedStep);
    } else {
        std::snprintf(text.speed, sizeof text.speed, "%uX", 1u << speedStep);
    }
}

PlayerOutcome PlayWithControls(const Demo& demo, Timeline& timeline, uint32_t at,
                               FlightMode& flight) {
    // Static: the game state lives in static storage and is reused by every call, not kept on the
    // stack.
    static GameState game;
    DemoPlayer player{.demo = demo, .timeline = timeline, .flight = flight, .at = at};
    UseSeed(demo.header.seed);
    SetTapeMode(TapeMode::Play);
    const GameRun run = RunGameLoop(game, player);
    // Quitting before the game ended, without taking over, counts as a stop rather than an
    // out-of-step.
    if (run.quit && !run.ended && !player.tookOver) player.outcome.stopped = true;
    SetTapeMode(TapeMode::Off);
    ShowOverlay(nullptr);
    ShowReplay(false);
    player.outcome.frames = run.frames;
    // Only a flight the player took over gets a record, under the demo's seed, with god mode added
    // to the flight's assists when it was used.
    if (player.tookOver) {
        player.outcome.record = RecordFlight(game, demo.header.seed, run.frames);
        player.outcome.record.assists =
            static_cast<uint8_t>(flight.Assists() | (run.godModeUsed ? kAssistGodMode : 0));
    }
    return player.outcome;
}

bool ReachDemoFrame(const Demo& demo, Timeline& timeline, uint32_t frame) {
    static GameState game;
    FrameReach reach{.demo = demo, .timeline = timeline, .frame = frame};
    UseSeed(demo.header.seed);
    RunGameLoop(game, reach);
    return reach.reached;
}

std::string OutOfStepLine(const Demo& demo, uint32_t frame) {
    char line[128];
    std::snprintf(line, sizeof(line),
                  "demo out of step at frame %u (recorded with rotorfire %u.%u)", frame,
                  demo.header.gameVersionMajor, demo.header.gameVersionMinor);
    return line;
}

// Returns 2 for a demo that does not read, 1 when the timeline or display cannot be had, 3 when
// the demo went out of step, else 0. The end message prints only for a demo played to its end,
// neither stopped nor taken over.
int PlayDemoBytes(const std::vector<uint8_t>& bytes, const std::string& name,
                  const Options& options) {
    static Demo demo;
    DemoError error = {};
    if (!ReadDemo(bytes.data(), bytes.size(), demo, error)) {
        std::fprintf(stderr, "rotorfire: %s: %s\n", name.c_str(), error.message);
        return 2;
    }
    StartWindowSession(options);
    Timeline* timeline = ProgramTimeline(options.timelineLimits);
    if (timeline == nullptr) return 1;
    if (!OpenDisplayOrSay()) return 1;
    FlightMode flight{.timeline = timeline};
    const PlayerOutcome outcome = PlayWithControls(demo, *timeline, 0, flight);
    // The page flies on after the demo: the Escape that left the player, still
    // held, is not the next game's. The stick at the neutral aim.
    ResumeInputAfterJump(160, 120, true);
    RememberSettings();
    if (!outcome.outOfStep) {
        if (!outcome.stopped && !outcome.tookOver) {
            std::printf("rotorfire: the demo played to its end: %u frames\n", outcome.frames);
        }
        return 0;
    }
    std::fprintf(stderr, "rotorfire: %s\n", OutOfStepLine(demo, outcome.outOfStepFrame).c_str());
    return 3;
}
