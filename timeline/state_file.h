// State files: a flight saved between two frames, to go on with later, in this
// window or in the browser. The byte layout is described in docs/state-format.md.
// A state holds the seed and the inputs of every frame so far as a demo (with its
// checkpoints, the last one at the frame saved), and the keyframe of the frame
// before: run one frame, the keyframe must meet that last checkpoint. A state from
// another game version is not trusted: its flight is replayed from its inputs.
// The reader here only decodes and checks the bytes; saved_states.h runs them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "demo/demo_format.h"
#include "timeline/snapshot.h"

constexpr uint16_t kStateFormatVersion = 1;  // the newest this code reads and writes

struct SavedState {
    uint16_t formatVersion;
    uint16_t gameVersionMajor, gameVersionMinor;  // of the game that saved it
    uint8_t assists;                              // kAssist* bits of the flight so far
    uint32_t keyframeFrame;  // the frame before the last: the demo's frames less one
    // The keyframe could be read: it was saved by this game version. Otherwise it is
    // left unread and the flight is replayed from its inputs.
    bool keyframeRead;
    Snapshot keyframe;
    Demo demo;  // unfinished: frames 1..N, checkpoints on the 20-frame grid and at N
};

enum class StateErrorKind : uint8_t {
    kNone,
    kCannotRead,        // missing or unreadable file
    kNotAState,         // bad magic, or empty
    kNewerVersion,      // a state format version this code does not know
    kBadHeader,         // impossible values in the header
    kCutShort,          // fewer bytes than the header says
    kTrailingBytes,     // more bytes than the header says
    kChecksum,          // the bytes do not add up to the checksum
    kBadDemo,           // its demo does not read, or is not a state's demo
    kBadKeyframe,       // the keyframe does not read, or holds values the game never makes
    kKeyframeDiffers,   // the keyframe, run one frame, does not meet the last checkpoint
    kPlaysDifferently,  // saved by another game version, whose flight this one does not fly
    kCannotWrite,
};

constexpr size_t kStateMessageBytes = 512;

// One line, lower case first, no trailing period; the caller prefixes the file name.
struct StateError {
    StateErrorKind kind;
    char message[kStateMessageBytes];
};

// A game's version, major and minor.
struct GameVersion {
    uint16_t major, minor;
};

// Decodes a whole state file held in memory and checks everything that needs no
// game to run; the keyframe is read only when `reader` saved it. On false, error
// says why.
bool ReadState(const uint8_t* bytes, size_t size, GameVersion reader, SavedState& out,
               StateError& error);

// Encodes a state (whose keyframe must be read) as a state file of this format.
bool EncodeState(const SavedState& state, std::vector<uint8_t>& bytes, StateError& error);

// Fills error in the format's way; for the modules that run states.
bool FailState(StateError& error, StateErrorKind kind, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
