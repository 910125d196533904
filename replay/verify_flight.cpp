/*
 * Checks a demo's bytes and then replays them to prove a flight. ReadDemoForReplay decodes the
 * bytes and refuses them on size, unreadable content, an unfinished recording, frame count or game
 * version, each time filling a ReplayRefusal with a kind and one line of text. ReplayFlight hides
 * and mutes the session, seeds the game from the header and drives RunGameLoop through VerifyMode,
 * whose hooks feed each recorded frame's input and compare checkpoints. Afterwards the tape, seed
 * source and settings are put back. The flight's numbers are filled from the final game state only
 * if no hook marked the replay out of step.
 */
#include "replay/verify_flight.h"

#include <cstdio>

#include "demo/checkpoints.h"
#include "generated/version.h"
#include "loop/game_loop.h"
#include "platform/input_tape.h"
#include "platform/session.h"

namespace {

// The oldest game version whose demos play as this one's: every version so far
// keeps the frames of 1.0.
constexpr uint32_t kOldestSameVersion = (1u << 16) | 0u;

uint32_t VersionKey(uint32_t major, uint32_t minor) {
    return (major << 16) | minor;
}

// Unused trailing numbers are passed as 0; snprintf cuts text longer than 199 characters.
std::string Line(const char* format, unsigned a, unsigned b = 0, unsigned c = 0, unsigned d = 0) {
    char line[200];
    std::snprintf(line, sizeof(line), format, a, b, c, d);
    return line;
}

// Returns false so that a caller can refuse and return in one statement.
bool Refuse(ReplayRefusal& refusal, Refusal kind, std::string reason) {
    refusal.kind = kind;
    refusal.reason = std::move(reason);
    return false;
}

// Only the two hashes are compared.
bool SameCheckpoint(const DemoCheckpoint& a, const DemoCheckpoint& b) {
    return a.pictureHash == b.pictureHash && a.numbersHash == b.numbersHash;
}

// The game loop's hooks for a replay that only checks: inputs from the demo, every
// checkpoint compared, god mode watched after every frame.
struct VerifyMode {
    const Demo& demo;
    // Index of the next recorded checkpoint to meet, advanced one per interval frame that matches.
    size_t checkpoint = 0;
    bool outOfStep = false;
    uint32_t outOfStepFrame = 0;
    bool godMode = false;
    DemoCheckpoint final = {};

    uint32_t Frames() const { return static_cast<uint32_t>(demo.frames.size()); }

    // Keeps only the first frame at which the replay left the recording; later calls change
    // nothing.
    void OutOfStepAt(uint32_t frame) {
        if (outOfStep) return;
        outOfStep = true;
        outOfStepFrame = frame;
    }

    // Frames count from 1, so frame n plays the input stored at index n-1; with 500 recorded
    // frames, frame 501 ends the loop and is out of step at 500.
    bool BeforeFrame(GameState&, uint32_t frame) {
        if (frame > Frames()) {  // the recorded frames are over, the game is not
            OutOfStepAt(Frames());
            return false;
        }
        SetNextFrameInput(ToFrameInput(demo.frames[frame - 1]));
        return true;
    }

    // An ending counts only on exactly the last recorded frame. Checkpoints are compared on
    // interval frames other than the last, in order, so the nth interval frame must match the nth
    // stored checkpoint; running out of stored checkpoints is out of step too.
    bool AfterFrame(GameState& game, uint32_t frame) {
        if (game.godMode == 1) godMode = true;
        if (game.gameOver == 1) {
            if (frame < Frames()) OutOfStepAt(frame);  // ended before its last frame
            return frame == Frames();
        }
        if (frame % kDemoCheckpointInterval != 0 || frame == Frames()) return true;
        if (checkpoint >= demo.checkpoints.size() ||
            !SameCheckpoint(demo.checkpoints[checkpoint], TakeCheckpoint(frame, game))) {
            OutOfStepAt(frame);
            return false;
        }
        ++checkpoint;
        return true;
    }

    // The header's kNoSpinPasses value becomes 0 passes.
    void BeforeEndScreen(const GameState&) {
        SetSpinPasses(demo.header.spinPasses == kNoSpinPasses ? 0 : demo.header.spinPasses);
    }

    // The state after the end screen must match the demo's last stored checkpoint; a demo with
    // none is always out of step here.
    void AfterEndScreen(const GameState& game, uint32_t frames) {
        final = TakeCheckpoint(frames, game);
        if (demo.checkpoints.empty() || !SameCheckpoint(demo.checkpoints.back(), final)) {
            OutOfStepAt(frames);
        }
    }

    bool FinishOnQuit() const { return false; }
};

}  // namespace

// A header before format version 2, or one whose bits are kAssistsUnknown, declares no assists.
DeclaredAssists DeclaredAssistsOf(const Demo& demo) {
    // Version 1 has no assists field; god mode is never taken from the file, as the
    // replay shows it.
    const uint8_t bits = demo.header.assists;
    if (demo.header.formatVersion < 2 || bits == kAssistsUnknown) return {};
    return {.rewound = (bits & kAssistRewound) != 0,
            .loaded = (bits & kAssistLoadedState) != 0,
            .takenOver = (bits & kAssistTakenOver) != 0};
}

// GameEnding::None, and any value no case names, gives "none".
const char* EndingName(GameEnding ending) {
    switch (ending) {
        case GameEnding::Left:
            return "left";
        case GameEnding::Crashed:
            return "crashed";
        case GameEnding::ShotDown:
            return "shot down";
        case GameEnding::AllDestroyed:
            return "all destroyed";
        case GameEnding::None:
            break;
    }
    return "none";
}

bool ReadDemoForReplay(const uint8_t* bytes, size_t size, const ReplayLimits& limits, Demo& demo,
                       ReplayRefusal& refusal) {
    // Size is checked before the bytes are decoded, so oversized input is never parsed.
    if (size > limits.maxBytes) {
        return Refuse(refusal, Refusal::kTooLarge,
                      Line("demo of %u bytes is larger than the limit of %u bytes",
                           static_cast<unsigned>(size), static_cast<unsigned>(limits.maxBytes)));
    }
    static DemoError error;
    if (!ReadDemo(bytes, size, demo, error)) {
        return Refuse(refusal, Refusal::kUnreadable, error.message);
    }
    if (demo.cutShort) {
        return Refuse(refusal, Refusal::kUnfinished,
                      Line("demo unfinished: its recording stopped after %u frames",
                           static_cast<unsigned>(demo.frames.size())));
    }
    if (demo.header.frameCount > limits.maxFrames) {
        return Refuse(refusal, Refusal::kTooLong,
                      Line("demo of %u frames is longer than the limit of %u frames",
                           demo.header.frameCount, limits.maxFrames));
    }
    // Accepted versions run from 1.0 up to this build's own version, both included; newer demos
    // are refused too.
    const uint32_t version = VersionKey(demo.header.gameVersionMajor, demo.header.gameVersionMinor);
    if (version < kOldestSameVersion || version > VersionKey(kVersionMajor, kVersionMinor)) {
        return Refuse(refusal, Refusal::kOtherVersion,
                      Line("demo recorded with rotorfire %u.%u, which plays otherwise than "
                           "rotorfire %u.%u",
                           demo.header.gameVersionMajor, demo.header.gameVersionMinor,
                           kVersionMajor, kVersionMinor));
    }
    return true;
}

bool ReplayFlight(const Demo& demo, VerifiedFlight& flight, ReplayRefusal& refusal) {
    const SessionSettings before = Settings();
    SessionSettings unseen = before;
    unseen.windowless = true;
    unseen.mute = true;
    unseen.paceEndScreen = false;
    ConfigureSession(unseen);

    static GameState game;
    VerifyMode mode{.demo = demo};
    // Seed and tape mode are set just before the loop and reset just after it, before its result
    // is looked at, so both outcomes leave the tape off and the clock seed in use.
    UseSeed(demo.header.seed);
    SetTapeMode(TapeMode::Play);
    const GameRun run = RunGameLoop(game, mode);
    SetTapeMode(TapeMode::Off);
    UseClockSeed();
    ConfigureSession(before);

    // A loop that stopped without the game ending is out of step at the last frame it ran.
    if (!run.ended) mode.OutOfStepAt(run.frames);
    if (mode.outOfStep) {
        return Refuse(
            refusal, Refusal::kOutOfStep,
            Line("demo out of step at frame %u (recorded with rotorfire %u.%u)",
                 mode.outOfStepFrame, demo.header.gameVersionMajor, demo.header.gameVersionMinor));
    }
    flight = {};
    flight.seed = demo.header.seed;
    flight.gameVersionMajor = demo.header.gameVersionMajor;
    flight.gameVersionMinor = demo.header.gameVersionMinor;
    flight.frames = run.frames;
    flight.score = game.score;
    // Derived from the enemies left, out of kEnemyCount.
    flight.enemiesDestroyed = kEnemyCount - game.enemiesLeft;
    flight.ending = game.ending;
    flight.godMode = mode.godMode;
    flight.declared = DeclaredAssistsOf(demo);
    flight.finalCheckpoint = mode.final;
    return true;
}
