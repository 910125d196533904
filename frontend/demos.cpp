/*
 * Plays, records, times, exports and photographs demos for the command-line entry points. RunDemo
 * drives the game loop with PlaybackMode hooks: they feed each recorded frame's inputs, compare
 * checkpoints along the way and once more after the end screen, and time the frame loop and the
 * end screen. TimeDemo and ExportDemoGif call it without a window, the latter passing AddToGif as
 * observer. RecordDemo and PlayLoadedDemo open a window and hand a FlightMode to the loop or to
 * the player, then keep a finished recording in the flight log. Exit statuses: 0 success, 1 no
 * timeline or display, 2 file or argument errors or unfinished recordings, 3 out of step.
 */
#include "frontend/demos.h"

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "demo/checkpoints.h"
#include "frontend/flight.h"
#include "frontend/flight_log_commands.h"
#include "frontend/gif_writer.h"
#include "frontend/kept_flights.h"
#include "frontend/play.h"
#include "frontend/player.h"
#include "frontend/summary.h"
#include "loop/game_loop.h"
#include "platform/input_tape.h"
#include "platform/platform.h"
#include "platform/screenshot.h"
#include "platform/session.h"
#include "platform/system.h"

namespace {

// The end screens drawn into a GIF: about this many pictures each.
constexpr uint32_t kEndScreenGifFrames = 30;
// Example: for the melt, 321 × 241 = 77361 writes, divided by the 30 GIF pictures in
// BeforeEndScreen, gives a picture about every 2578 writes.
constexpr uint32_t kMeltWrites = 321 * 241;    // the melt's pixels
constexpr uint32_t kSpinPassWrites = 50 * 50;  // pixels of one spin pass that copies

// The steady clock never goes backwards, so the differences taken in the hooks stay valid even if
// the wall clock is changed mid-demo.
uint64_t NowNanoseconds() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

// A recording never replaces a file unless --force says so; checked before the
// window opens (the writer checks again when it creates the file).
bool MayRecord(const Options& options) {
    // An empty recordPath means no recording was asked for, so there is nothing to protect.
    if (options.force || options.recordPath.empty() || !os::Exists(options.recordPath)) return true;
    std::fprintf(stderr, "rotorfire: %s: already exists (--force replaces it)\n",
                 options.recordPath.c_str());
    return false;
}

// One line for the player: where the finished recording is, and how long it is.
void SayDemoSaved(const std::string& path) {
    static Demo saved;
    DemoError error = {};
    // The file is read back only to report its length; a failed read prints 0 frames rather than
    // failing the command.
    const uint32_t frames = ReadDemoFile(path, saved, error) ? saved.header.frameCount : 0;
    std::fprintf(stderr, "rotorfire: demo saved: %s (%u frames)\n", path.c_str(), frames);
}

// Loads the demo or says in one line why not. Exit status 2 on failure.
bool LoadDemo(const std::string& path, Demo& demo) {
    DemoError error = {};
    if (!ReadDemoFile(path, demo, error)) {
        std::fprintf(stderr, "rotorfire: %s: %s\n", path.c_str(), error.message);
        return false;
    }
    // A cut-short demo still loads and plays; the warning is all it gets, and PlaybackMode then
    // treats running out of frames as expected.
    if (demo.cutShort) {
        std::fprintf(stderr, "rotorfire: %s: demo cut short after %u frames\n", path.c_str(),
                     demo.header.frameCount);
    }
    return true;
}

// --at names a frame of the demo.
bool FrameWithin(const Options& options, const Demo& demo) {
    // Example: with 500 recorded frames, --at 500 passes and --at 501 is refused.
    if (options.atFrame <= demo.frames.size()) return true;
    std::fprintf(stderr, "rotorfire: %s: frame %u is beyond the demo's %zu frames\n",
                 options.playPath.c_str(), options.atFrame, demo.frames.size());
    return false;
}

// Carries the observer and its context through the single context pointer that WatchVisibleWrites
// takes; as a PlaybackMode member it lives as long as the end screen runs.
struct EndScreenWatch {
    DemoPictureObserver observer;
    void* context;
};

// Every write callback during the end screen reaches the observer with its end-screen flag set.
void OnEndScreenWrites(const uint8_t* page, void* context) {
    auto* watch = static_cast<EndScreenWatch*>(context);
    watch->observer(page, true, watch->context);
}

// A checkpoint matches only when both the picture hash and the numbers hash agree.
bool Matches(const DemoCheckpoint& recorded, const DemoCheckpoint& played) {
    return recorded.pictureHash == played.pictureHash && recorded.numbersHash == played.numbersHash;
}

// The game loop's hooks that play a demo back: each frame's inputs from the file,
// each checkpoint compared, the end screen timed and watched.
struct PlaybackMode {
    const Demo& demo;
    bool stopOnEscape;
    DemoPictureObserver observer;
    void* context;
    // May be null, in which case no keyframes are stored during playback.
    KeyframeStore* keyframes;
    DemoOutcome outcome = {};
    // Index of the next recorded checkpoint to compare; advanced only on a match.
    size_t checkpoint = 0;
    uint64_t frameStart = 0;
    uint64_t endScreenStart = 0;
    EndScreenWatch watch = {};

    uint32_t Frames() const { return static_cast<uint32_t>(demo.frames.size()); }

    void OutOfStepAt(uint32_t frame) {
        outcome.outOfStep = true;
        outcome.outOfStepFrame = frame;
    }

    // Frames count from 1, so frame n takes its inputs from demo.frames[n - 1]; returning false
    // ends the loop.
    bool BeforeFrame(GameState&, uint32_t frame) {
        // The recorded frames are over, but the game is not: it has drifted,
        // unless the file was cut short.
        if (frame > Frames()) {
            if (!demo.cutShort) OutOfStepAt(Frames());
            return false;
        }
        SetNextFrameInput(ToFrameInput(demo.frames[frame - 1]));
        frameStart = NowNanoseconds();
        return true;
    }

    // The frame time is added before the observer runs, so GIF encoding is not counted, while
    // storing a keyframe is.
    bool AfterFrame(GameState& game, uint32_t frame) {
        if (keyframes != nullptr && KeyframeDue(*keyframes, frame)) {
            PutKeyframe(*keyframes, frame, game);
        }
        outcome.frameLoopNanoseconds += NowNanoseconds() - frameStart;
        outcome.framesPlayed = frame;
        if (observer != nullptr) observer(ShownPage(), false, context);
        if (stopOnEscape && StopRequested()) {
            outcome.stopped = true;
            return false;
        }
        if (game.gameOver == 1) {
            // A game that ends before its last recorded frame has drifted.
            if (frame < Frames()) OutOfStepAt(frame);
            // Ending exactly on the last frame of a complete demo is the only game over that
            // returns true.
            return frame == Frames() && !demo.cutShort;
        }
        // The last frame is skipped here because its checkpoint is compared in AfterEndScreen.
        // Example: were the interval 100 and the demo 200 frames long, frame 100 is checked
        // against checkpoints[0] and frame 200 waits for the end screen.
        if (frame % kDemoCheckpointInterval != 0 || frame == Frames()) return true;
        // Running out of recorded checkpoints while one is due counts as out of step too.
        if (checkpoint >= demo.checkpoints.size() ||
            !Matches(demo.checkpoints[checkpoint], TakeCheckpoint(frame, game))) {
            OutOfStepAt(frame);
            return false;
        }
        ++checkpoint;
        return true;
    }

    void BeforeEndScreen(const GameState& game) {
        // The recorded number of spin passes is replayed, with the no-value marker read as 0, so
        // the end screen draws the same as when recorded.
        const uint32_t spin = demo.header.spinPasses == kNoSpinPasses ? 0 : demo.header.spinPasses;
        SetSpinPasses(spin);
        watch = {observer, context};
        if (observer != nullptr) {
            // Estimates the visible writes of the coming end screen. Example: a spin with 2 passes
            // gives 3 × 2500 = 7500 writes, and 7500 / 30 = 250 writes between pictures.
            const uint64_t writes = game.enemiesLeft == 0 ? uint64_t{spin + 1} * kSpinPassWrites
                                                          : uint64_t{kMeltWrites};
            const uint64_t every = writes / kEndScreenGifFrames;
            // The interval is kept at least 1 even when the estimate divides to 0.
            WatchVisibleWrites(static_cast<uint32_t>(every > 0 ? every : 1), OnEndScreenWrites,
                               &watch);
        }
        endScreenStart = NowNanoseconds();
    }

    // The last checkpoint is taken once the end screen has run, so it pins that too.
    void AfterEndScreen(const GameState& game, uint32_t frames) {
        outcome.endScreenNanoseconds = NowNanoseconds() - endScreenStart;
        // Clears the watch so later drawing no longer calls back into this mode's EndScreenWatch.
        WatchVisibleWrites(1, nullptr, nullptr);
        if (observer != nullptr) observer(ShownPage(), true, context);
        // A demo with no checkpoints at all cannot pin its ending and is reported out of step.
        if (demo.checkpoints.empty() ||
            !Matches(demo.checkpoints.back(), TakeCheckpoint(frames, game))) {
            OutOfStepAt(frames);
        }
    }

    bool FinishOnQuit() const { return false; }
};

}  // namespace

DemoOutcome RunDemo(const Demo& demo, bool stopOnEscape, DemoPictureObserver observer,
                    void* context, KeyframeStore* keyframes) {
    static GameState game;
    PlaybackMode mode{.demo = demo,
                      .stopOnEscape = stopOnEscape,
                      .observer = observer,
                      .context = context,
                      .keyframes = keyframes};
    // The recorded seed is set before the loop so the enemies and scenery are generated as they
    // were when recorded.
    UseSeed(demo.header.seed);
    SetTapeMode(TapeMode::Play);
    const GameRun run = RunGameLoop(game, mode);
    // Quitting before the game ended is reported as a stop, not as a mismatch.
    if (run.quit && !run.ended) mode.outcome.stopped = true;
    // Hashed after the loop returns, so the hash covers the end screen's last picture.
    mode.outcome.finalPictureHash = HashPicture(ShownPage());
    const FlightRecord record = RecordFlight(game, demo.header.seed, run.frames);
    mode.outcome.score = record.score;
    mode.outcome.enemiesDestroyed = record.enemiesDestroyed;
    mode.outcome.ending = record.ending;
    mode.outcome.godModeUsed = run.godModeUsed;
    // The checkpoint at the last frame played shows how far the game got, even when it stopped
    // early.
    mode.outcome.reached = TakeCheckpoint(run.frames, game);
    SetTapeMode(TapeMode::Off);
    return mode.outcome;
}

int RecordDemo(const Options& options) {
    // Checked before the window opens, so a refused recording leaves no window or flight-log
    // session behind.
    if (!MayRecord(options)) return 2;
    // A recorded flight is kept in the flight log too.
    StartKeepingFlights();
    StartWindowSession(options);
    Timeline* timeline = ProgramTimeline(TimelineLimits{});
    if (timeline == nullptr) return 1;
    static SavedState state;
    if (!options.loadPath.empty() && !CheckStateFile(options.loadPath, *timeline, state)) return 2;
    if (!OpenDisplayOrSay()) return 1;
    if (options.seedGiven) UseSeed(options.seed);
    // Applied after --seed, so a loaded state's seed wins when both are given.
    if (!options.loadPath.empty()) UseSeed(state.demo.header.seed);
    static GameState game;
    static DemoWriter writer;
    FlightMode mode{.timeline = timeline,
                    .writer = &writer,
                    .recordPath = options.recordPath,
                    .force = options.force,
                    .start = options.loadPath.empty() ? nullptr : &state};
    // Seconds since the epoch, taken before the flight starts, is the time the kept flight is
    // filed under.
    const int64_t startedAt = static_cast<int64_t>(std::time(nullptr));
    const GameRun run = RunGameLoop(game, mode);
    if (options.verbose) std::fprintf(stderr, "rotorfire: seed %u\n", SeedInUse());
    RememberSettings();
    CloseGraph();
    // An unfinished recording gives status 2 and keeps nothing in the flight log.
    if (!mode.finished) {
        StopKeepingFlights();
        return 2;
    }
    SayDemoSaved(options.recordPath);
    FlightRecord record = RecordFlight(game, SeedInUse(), run.frames);
    // The assists bits combine those the flight mode saw with the god-mode bit from the loop.
    record.assists = static_cast<uint8_t>(mode.Assists() | (run.godModeUsed ? kAssistGodMode : 0));
    KeepRecordedFlight(options.recordPath, record, startedAt);
    StopKeepingFlights();
    return 0;
}

namespace {

// Says so on standard error when the demo went out of step.
bool ReportedOutOfStep(const Demo& demo, const DemoOutcome& outcome) {
    if (!outcome.outOfStep) return false;
    std::fprintf(stderr, "rotorfire: %s\n", OutOfStepLine(demo, outcome.outOfStepFrame).c_str());
    return true;
}

// What the player's end says, and the program's exit status.
int AfterPlaying(const Options& options, const Demo& demo, const PlayerOutcome& outcome,
                 bool recordingFinished) {
    // Being out of step gives status 3 before any recording outcome is considered.
    if (outcome.outOfStep) {
        std::fprintf(stderr, "rotorfire: %s\n",
                     OutOfStepLine(demo, outcome.outOfStepFrame).c_str());
        return 3;
    }
    if (options.recordPath.empty()) return 0;
    // Asking to record but never taking over is not an error: status 0, with a note that nothing
    // was written.
    if (!outcome.tookOver) {
        std::fprintf(stderr, "rotorfire: %s: nothing recorded: the demo was not taken over (T)\n",
                     options.recordPath.c_str());
        return 0;
    }
    if (!recordingFinished) return 2;
    SayDemoSaved(options.recordPath);
    return 0;
}

}  // namespace

int PlayDemo(const Options& options) {
    static Demo demo;
    // The demo is loaded and --at checked before the overwrite check, so a bad demo is reported
    // first.
    if (!LoadDemo(options.playPath, demo) || !FrameWithin(options, demo) || !MayRecord(options)) {
        return 2;
    }
    return PlayLoadedDemo(options, demo);
}

int PlayLoadedDemo(const Options& options, const Demo& demo) {
    // A flight taken over and recorded is kept in the flight log too.
    const bool recording = !options.recordPath.empty();
    if (recording) StartKeepingFlights();
    StartWindowSession(options);
    Timeline* timeline = ProgramTimeline(TimelineLimits{});
    if (timeline == nullptr) return 1;
    if (!OpenDisplayOrSay()) return 1;
    static DemoWriter writer;
    FlightMode flight{.timeline = timeline,
                      .writer = options.recordPath.empty() ? nullptr : &writer,
                      .recordPath = options.recordPath,
                      .force = options.force};
    const int64_t startedAt = static_cast<int64_t>(std::time(nullptr));
    const PlayerOutcome outcome = PlayWithControls(demo, *timeline, options.atFrame, flight);
    RememberSettings();
    CloseGraph();
    const int status = AfterPlaying(options, demo, outcome, flight.finished);
    // The flight is kept only when it was taken over, recorded and AfterPlaying returned 0.
    if (status == 0 && recording && outcome.tookOver) {
        KeepRecordedFlight(options.recordPath, outcome.record, startedAt);
    }
    if (recording) StopKeepingFlights();
    return status;
}

int TimeDemo(const Options& options) {
    static Demo demo;
    if (!LoadDemo(options.timedemoPath, demo)) return 2;
    SessionSettings settings = SettingsFrom(options);
    settings.windowless = true;
    ConfigureSession(settings);
    if (!OpenDisplayOrSay()) return 1;
    // No observer is passed, so the timing covers the game frames and end screen alone. Example:
    // 1800 frames in 0.9 s print as 2000 frames/s.
    const DemoOutcome outcome = RunDemo(demo, false, nullptr, nullptr);
    CloseGraph();
    if (ReportedOutOfStep(demo, outcome)) return 3;
    const double seconds = static_cast<double>(outcome.frameLoopNanoseconds) / 1e9;
    // A zero duration prints 0 frames/s instead of dividing by zero.
    const double perSecond = seconds > 0 ? outcome.framesPlayed / seconds : 0.0;
    std::printf(
        "timedemo: %u frames in %.3f s, %.0f frames/s; end screen %.3f s; final picture "
        "%016" PRIx64 "\n",
        outcome.framesPlayed, seconds, perSecond,
        static_cast<double>(outcome.endScreenNanoseconds) / 1e9, outcome.finalPictureHash);
    return 0;
}

namespace {

// True when every byte of a full-screen page is 0.
bool Blank(const uint8_t* page) {
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) {
        if (page[i] != 0) return false;
    }
    return true;
}

// The GIF starts at the first picture shown: the first frame leaves a blank page
// on display (docs/BEHAVIOUR.md), which would make every thumbnail black.
void AddToGif(const uint8_t* page, bool /*endScreen*/, void* context) {
    auto& gif = *static_cast<GifWriter*>(context);
    // Only leading blank pages are dropped; once a picture is written or pending, later blank
    // pages go into the GIF.
    if (gif.framesWritten == 0 && !gif.hasPending && Blank(page)) return;
    AddGifFrame(gif, page, kGifCentisecondsPerFrame);
}

// Like a recording, a GIF replaces a file only with --force, and a .part left by
// an export that was killed only so too.
bool MayWriteGif(const Options& options, const std::string& partPath) {
    // Both the target and a leftover .part must be absent unless --force is given.
    if (options.force) return true;
    for (const std::string& path : {options.gifPath, partPath}) {
        if (os::Exists(path)) {
            std::fprintf(stderr, "rotorfire: %s: already exists (--force replaces it)\n",
                         path.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

// The GIF is written to NAME.part and renamed only once the demo has played
// through; a failure leaves nothing behind.
int ExportDemoGif(const Options& options) {
    static Demo demo;
    static GifWriter gif;
    const std::string partPath = options.gifPath + ".part";
    if (!MayWriteGif(options, partPath)) return 2;
    if (!LoadDemo(options.playPath, demo)) return 2;
    // On any failure before playback the .part is closed and removed, so nothing is left behind.
    if (!OpenGif(gif, partPath, options.gifScale)) {
        std::fprintf(stderr, "rotorfire: %s: %s\n", partPath.c_str(), gif.error.c_str());
        CloseGif(gif);
        os::Remove(partPath);
        return 2;
    }
    SessionSettings settings = SettingsFrom(options);
    settings.windowless = true;
    ConfigureSession(settings);
    if (!OpenDisplayOrSay()) {
        CloseGif(gif);
        os::Remove(partPath);
        return 1;
    }
    const DemoOutcome outcome = RunDemo(demo, false, AddToGif, &gif);
    CloseGraph();
    // The GIF is closed before the outcome is judged, so the file is released whatever happened;
    // an out-of-step demo reports 3 ahead of any close error.
    const bool closed = CloseGif(gif);
    if (ReportedOutOfStep(demo, outcome)) {
        os::Remove(partPath);
        return 3;
    }
    if (!closed) {
        std::fprintf(stderr, "rotorfire: %s: %s\n", options.gifPath.c_str(), gif.error.c_str());
        os::Remove(partPath);
        return 2;
    }
    std::string error;
    // The finished .part replaces the target only after playback and closing both succeeded.
    if (!os::Replace(partPath, options.gifPath, error)) {
        std::fprintf(stderr, "rotorfire: cannot rename %s to %s (%s)\n", partPath.c_str(),
                     options.gifPath.c_str(), error.c_str());
        os::Remove(partPath);
        return 2;
    }
    return 0;
}

int ShootDemoFrame(const Options& options) {
    static Demo demo;
    if (!LoadDemo(options.playPath, demo) || !FrameWithin(options, demo)) return 2;
    SessionSettings settings = SettingsFrom(options);
    settings.windowless = true;
    ConfigureSession(settings);
    Timeline* timeline = ProgramTimeline(TimelineLimits{});
    if (timeline == nullptr) return 1;
    if (!OpenDisplayOrSay()) return 1;
    // The frame is reached through the timeline without a window; CloseGraph runs before the
    // result is judged, so the display is closed on both paths.
    const bool reached = ReachDemoFrame(demo, *timeline, options.atFrame);
    CloseGraph();
    if (!reached) {
        // The reported frame is where the timeline saw the demo drift, or the requested frame when
        // no drift was recorded.
        const uint32_t frame = timeline->outOfStep ? timeline->outOfStepFrame : options.atFrame;
        std::fprintf(stderr, "rotorfire: %s\n", OutOfStepLine(demo, frame).c_str());
        return 3;
    }
    char error[256];
    // The PNG is taken from the page on display after reaching the frame; the message is limited
    // to the 256-byte buffer.
    if (!WriteScreenshotPng(options.shotPath.c_str(), ShownPage(), error, sizeof error)) {
        std::fprintf(stderr, "rotorfire: %s: %s\n", options.shotPath.c_str(), error);
        return 2;
    }
    return 0;
}
