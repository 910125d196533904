#include "frontend/demos.h"

#include <sys/stat.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>

#include "demo/checkpoints.h"
#include "frontend/gif_writer.h"
#include "frontend/play.h"
#include "game/game.h"
#include "generated/version.h"
#include "platform/input_tape.h"
#include "platform/platform.h"
#include "platform/session.h"

namespace {

// The end screens drawn into a GIF: about this many pictures each.
constexpr uint32_t kEndScreenGifFrames = 30;
constexpr uint32_t kMeltWrites = 321 * 241;    // the melt's pixels
constexpr uint32_t kSpinPassWrites = 50 * 50;  // pixels of one spin pass that copies

uint64_t NowNanoseconds() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

uint64_t NowMs() {
    return NowNanoseconds() / 1000000;
}

bool Exists(const std::string& path) {
    struct stat info = {};
    return stat(path.c_str(), &info) == 0;
}

// Loads the demo or says in one line why not. Exit status 2 on failure.
bool LoadDemo(const std::string& path, Demo& demo) {
    DemoError error = {};
    if (!ReadDemoFile(path, demo, error)) {
        std::fprintf(stderr, "rotorfire: %s: %s\n", path.c_str(), error.message);
        return false;
    }
    if (demo.cutShort) {
        std::fprintf(stderr, "rotorfire: %s: demo cut short after %u frames\n", path.c_str(),
                     demo.header.frameCount);
    }
    return true;
}

struct EndScreenWatch {
    DemoPictureObserver observer;
    void* context;
};

void OnEndScreenWrites(const uint8_t* page, void* context) {
    auto* watch = static_cast<EndScreenWatch*>(context);
    watch->observer(page, true, watch->context);
}

bool Matches(const DemoCheckpoint& recorded, const DemoCheckpoint& played) {
    return recorded.pictureHash == played.pictureHash && recorded.numbersHash == played.numbersHash;
}

// The end screen, timed, with its pictures sent to the observer.
void PlayEndScreen(const Demo& demo, const GameState& game, DemoPictureObserver observer,
                   void* context, DemoOutcome& outcome) {
    const uint32_t spin = demo.header.spinPasses == kNoSpinPasses ? 0 : demo.header.spinPasses;
    SetSpinPasses(spin);
    EndScreenWatch watch = {observer, context};
    if (observer != nullptr) {
        const uint64_t writes =
            game.enemiesLeft == 0 ? uint64_t{spin + 1} * kSpinPassWrites : uint64_t{kMeltWrites};
        const uint64_t every = writes / kEndScreenGifFrames;
        WatchVisibleWrites(static_cast<uint32_t>(every > 0 ? every : 1), OnEndScreenWrites, &watch);
    }
    const uint64_t start = NowNanoseconds();
    RunEndScreen(game);
    outcome.endScreenNanoseconds = NowNanoseconds() - start;
    WatchVisibleWrites(1, nullptr, nullptr);
    if (observer != nullptr) observer(ShownPage(), true, context);
}

}  // namespace

std::string OutOfStepLine(const Demo& demo, uint32_t frame) {
    char line[128];
    std::snprintf(line, sizeof(line),
                  "demo out of step at frame %u (recorded with rotorfire %u.%u)", frame,
                  demo.header.gameVersionMajor, demo.header.gameVersionMinor);
    return line;
}

DemoOutcome RunDemo(const Demo& demo, bool stopOnEscape, DemoPictureObserver observer,
                    void* context) {
    static GameState game;
    DemoOutcome outcome = {};
    UseSeed(demo.header.seed);
    SetTapeMode(TapeMode::Play);
    InitGame(game);
    if (stopOnEscape) StopRequested();  // an Escape from before the demo does not count
    size_t checkpoint = 0;
    const auto frames = static_cast<uint32_t>(demo.frames.size());
    for (uint32_t n = 1; n <= frames; ++n) {
        SetNextFrameInput(ToFrameInput(demo.frames[n - 1]));
        const uint64_t start = NowNanoseconds();
        RunFrame(game);
        outcome.frameLoopNanoseconds += NowNanoseconds() - start;
        outcome.framesPlayed = n;
        if (observer != nullptr) observer(ShownPage(), false, context);
        if (stopOnEscape && StopRequested()) {
            outcome.stopped = true;
            break;
        }
        // A game that ends before its last recorded frame has drifted.
        if (game.gameOver == 1 && n < frames) {
            outcome.outOfStep = true;
            outcome.outOfStepFrame = n;
            break;
        }
        if (n % kDemoCheckpointInterval != 0 || n == frames) continue;
        if (checkpoint >= demo.checkpoints.size() ||
            !Matches(demo.checkpoints[checkpoint], TakeCheckpoint(n, game))) {
            outcome.outOfStep = true;
            outcome.outOfStepFrame = n;
            break;
        }
        ++checkpoint;
    }
    const bool complete = !outcome.outOfStep && !outcome.stopped && !demo.cutShort;
    if (complete) {
        // The last checkpoint is taken once the end screen has run, so it pins that too.
        if (game.gameOver == 0) {
            outcome.outOfStep = true;
            outcome.outOfStepFrame = frames;
        } else {
            PlayEndScreen(demo, game, observer, context, outcome);
            if (demo.checkpoints.empty() ||
                !Matches(demo.checkpoints.back(), TakeCheckpoint(frames, game))) {
                outcome.outOfStep = true;
                outcome.outOfStepFrame = frames;
            }
        }
    }
    outcome.finalPictureHash = HashPicture(ShownPage());
    SetTapeMode(TapeMode::Off);
    return outcome;
}

RecordOutcome RecordGame(GameState& game, DemoWriter& writer, FrameHook beforeFrame,
                         void* context) {
    RecordOutcome outcome = {.frames = 0, .recording = true};
    SetTapeMode(TapeMode::Record);
    do {
        if (beforeFrame != nullptr) beforeFrame(game, outcome.frames + 1, context);
        RunFrame(game);
        ++outcome.frames;
        if (!outcome.recording) continue;
        outcome.recording = AppendDemoFrame(writer, ToDemoFrame(TakeRecordedFrame()), NowMs());
        if (outcome.recording && game.gameOver == 0 &&
            outcome.frames % kDemoCheckpointInterval == 0) {
            outcome.recording =
                AppendDemoCheckpoint(writer, TakeCheckpoint(outcome.frames, game), NowMs());
        }
        if (!outcome.recording) {
            std::fprintf(stderr, "rotorfire: %s; the flight goes on unrecorded\n",
                         writer.error.message);
            AbandonDemoWriter(writer);
        }
    } while (game.gameOver == 0);
    if (beforeFrame != nullptr) beforeFrame(game, 0, context);
    RunEndScreen(game);
    const uint32_t spin = game.enemiesLeft == 0 ? RecordedSpinPasses() : kNoSpinPasses;
    SetTapeMode(TapeMode::Off);
    if (outcome.recording &&
        !FinishDemoWriter(writer, TakeCheckpoint(outcome.frames, game), spin)) {
        std::fprintf(stderr, "rotorfire: %s\n", writer.error.message);
        outcome.recording = false;
    }
    return outcome;
}

bool OpenRecording(DemoWriter& writer, const std::string& path, bool force) {
    DemoHeader header = {};
    header.seed = SeedInUse();
    header.gameVersionMajor = static_cast<uint16_t>(kVersionMajor);
    header.gameVersionMinor = static_cast<uint16_t>(kVersionMinor);
    if (OpenDemoWriter(writer, path, header, force, NowMs())) return true;
    std::fprintf(stderr, "rotorfire: %s\n", writer.error.message);
    return false;
}

int RecordDemo(const Options& options) {
    // Checked before the window opens; the writer checks again when it creates the file.
    if (!options.force && Exists(options.recordPath)) {
        std::fprintf(stderr, "rotorfire: %s: already exists (--force replaces it)\n",
                     options.recordPath.c_str());
        return 2;
    }
    ConfigureSession(SettingsFrom(options));
    if (options.seedGiven) UseSeed(options.seed);
    static GameState game;
    static DemoWriter writer;
    InitGame(game);
    if (options.verbose) std::fprintf(stderr, "rotorfire: seed %u\n", SeedInUse());
    if (!OpenRecording(writer, options.recordPath, options.force)) {
        CloseGraph();
        return 2;
    }
    const RecordOutcome outcome = RecordGame(game, writer, nullptr, nullptr);
    CloseGraph();
    return outcome.recording ? 0 : 2;
}

namespace {

// Says so on standard error when the demo went out of step.
bool ReportedOutOfStep(const Demo& demo, const DemoOutcome& outcome) {
    if (!outcome.outOfStep) return false;
    std::fprintf(stderr, "rotorfire: %s\n", OutOfStepLine(demo, outcome.outOfStepFrame).c_str());
    return true;
}

}  // namespace

int PlayDemo(const Options& options) {
    static Demo demo;
    if (!LoadDemo(options.playPath, demo)) return 2;
    ConfigureSession(SettingsFrom(options));
    const DemoOutcome outcome = RunDemo(demo, true, nullptr, nullptr);
    CloseGraph();
    if (ReportedOutOfStep(demo, outcome)) return 3;
    return 0;
}

int TimeDemo(const Options& options) {
    static Demo demo;
    if (!LoadDemo(options.timedemoPath, demo)) return 2;
    SessionSettings settings = SettingsFrom(options);
    settings.windowless = true;
    ConfigureSession(settings);
    const DemoOutcome outcome = RunDemo(demo, false, nullptr, nullptr);
    CloseGraph();
    if (ReportedOutOfStep(demo, outcome)) return 3;
    const double seconds = static_cast<double>(outcome.frameLoopNanoseconds) / 1e9;
    const double perSecond = seconds > 0 ? outcome.framesPlayed / seconds : 0.0;
    std::printf(
        "timedemo: %u frames in %.3f s, %.0f frames/s; end screen %.3f s; final picture "
        "%016" PRIx64 "\n",
        outcome.framesPlayed, seconds, perSecond,
        static_cast<double>(outcome.endScreenNanoseconds) / 1e9, outcome.finalPictureHash);
    return 0;
}

namespace {

void AddToGif(const uint8_t* page, bool /*endScreen*/, void* context) {
    AddGifFrame(*static_cast<GifWriter*>(context), page, kGifCentisecondsPerFrame);
}

}  // namespace

int ExportDemoGif(const Options& options) {
    static Demo demo;
    static GifWriter gif;
    if (!LoadDemo(options.playPath, demo)) return 2;
    if (!OpenGif(gif, options.gifPath, options.gifScale)) {
        std::fprintf(stderr, "rotorfire: %s: %s\n", options.gifPath.c_str(), gif.error.c_str());
        return 2;
    }
    SessionSettings settings = SettingsFrom(options);
    settings.windowless = true;
    ConfigureSession(settings);
    const DemoOutcome outcome = RunDemo(demo, false, AddToGif, &gif);
    CloseGraph();
    const bool closed = CloseGif(gif);
    if (ReportedOutOfStep(demo, outcome)) return 3;
    if (!closed) {
        std::fprintf(stderr, "rotorfire: %s: %s\n", options.gifPath.c_str(), gif.error.c_str());
        return 2;
    }
    return 0;
}
