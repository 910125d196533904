// A flight proven by replaying its demo: the numbers a score board or a flight log
// keeps, computed here and never taken from the sender. Reading checks the limits a
// board sets (size, length, finished, a game version that plays as this one); the
// replay runs the game through the one game loop on whatever backend is linked,
// unseen and unpaced, and meets every checkpoint. Called by the score server's
// verification worker and by anything that imports demos.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "demo/demo_format.h"
#include "game/game_state.h"

// The assists the recording game declares in the demo's header (demo format version
// 2 on): rewound, loaded from a saved state, taken over from another demo. A version
// 1 demo declares none. God mode is not among them: the replay proves it.
struct DeclaredAssists {
    bool rewound;
    bool loaded;
    bool takenOver;
    bool operator==(const DeclaredAssists&) const = default;
};

struct VerifiedFlight {
    uint32_t seed;
    uint16_t gameVersionMajor, gameVersionMinor;
    uint32_t frames;
    int32_t score;             // the score on display when the game ended
    int32_t enemiesDestroyed;  // 0..10
    GameEnding ending;
    bool godMode;  // god mode was on after some frame of the replay
    DeclaredAssists declared;
    DemoCheckpoint finalCheckpoint;  // the one the replay met after the end screen

    // God mode or any declared assist: the flight ranks on the assisted board.
    bool Assisted() const {
        return godMode || declared.rewound || declared.loaded || declared.takenOver;
    }
};

struct ReplayLimits {
    size_t maxBytes = size_t{1} << 20;  // 1 MB
    uint32_t maxFrames = 72000;         // one hour at 20 frames a second
};

enum class Refusal : uint8_t {
    kNone,
    kTooLarge,      // more bytes than the limit
    kUnreadable,    // the demo reader's own refusals: not a demo, damaged, cut, ...
    kUnfinished,    // a recording that never finished
    kTooLong,       // more frames than the limit
    kOtherVersion,  // recorded by a game version that may play otherwise
    kOutOfStep,     // the replay missed a checkpoint
};

// Why a demo was refused: the kind, and one line for the sender.
struct ReplayRefusal {
    Refusal kind = Refusal::kNone;
    std::string reason;
};

// Decodes the bytes and checks them against the limits before anything is replayed.
bool ReadDemoForReplay(const uint8_t* bytes, size_t size, const ReplayLimits& limits, Demo& demo,
                       ReplayRefusal& refusal);

// Replays a demo that ReadDemoForReplay accepted: windowless, muted, the melt's
// busy-wait skipped, every checkpoint compared. The session's settings are restored
// afterwards.
bool ReplayFlight(const Demo& demo, VerifiedFlight& flight, ReplayRefusal& refusal);

// The assists a demo's header declares (none before format version 2).
DeclaredAssists DeclaredAssistsOf(const Demo& demo);

// "left", "crashed", "shot down", "all destroyed" ("none" for a game not ended).
const char* EndingName(GameEnding ending);
