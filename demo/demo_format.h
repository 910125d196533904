// Demo files: a seed plus what the game read in every frame, with checkpoint hashes
// that pin the pictures and numbers along the way. The byte layout is described in
// docs/demo-format.md. Recording writes as it goes (DemoWriter); playback loads the
// whole file first (ReadDemo). Neither knows the game: the recorder and the player
// fill and use these structs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/keys.h"

constexpr uint16_t kDemoFormatVersion = 2;        // the newest format this code reads and writes
constexpr uint32_t kDemoCheckpointInterval = 20;  // frames between two regular checkpoints
constexpr uint32_t kNoSpinPasses = 0xFFFFFFFF;    // the game did not end in the victory spin
constexpr uint32_t kMaxDemoFrames = 1u << 22;     // about 58 hours at 20 frames a second
// A legal demo of kMaxDemoFrames frames stays well under this: the most any reader
// of demos takes from a file.
constexpr size_t kMaxDemoFileBytes = size_t{64} << 20;

constexpr int32_t kDemoMouseWidth = 640;  // window units: x is 0..639
constexpr int32_t kDemoMouseHeight = 400;
constexpr int32_t kDemoMouseButtonsMax = 7;   // 1 left, 2 right, 4 middle
constexpr int kDemoKeyCount = kGameKeyCount;  // bit i of the keys is kGameKeys[i]
constexpr uint16_t kDemoKnownKeyBits = (1u << kDemoKeyCount) - 1;
constexpr uint8_t kDemoTypedKeysMax = 64;
// The file format fixes the order of the bits.
static_assert(kDemoKeyCount == 14 && kGameKeys[0].virtualKey == kVkEscape &&
              kGameKeys[10].virtualKey == kVkRightControl && kGameKeys[13].virtualKey == kVkE);

// What helped the player fly, in a version 2 header: bits of DemoHeader::assists.
constexpr uint8_t kAssistGodMode = 0x01;      // god mode was on in some frame
constexpr uint8_t kAssistRewound = 0x02;      // the flight went back in time
constexpr uint8_t kAssistLoadedState = 0x04;  // the flight went on from a saved state
constexpr uint8_t kAssistTakenOver = 0x08;    // the flight went on from another demo
constexpr uint8_t kAssistsKnown = 0x0F;
// Not yet known: an unfinished recording's, and a version 1 demo's (which kept none:
// its god mode shows in the replay, and the other assists did not exist).
constexpr uint8_t kAssistsUnknown = 0xFF;

// What the game read during one frame.
struct DemoFrame {
    int32_t mouseX, mouseY;  // window units, 0..639 and 0..399
    int32_t mouseButtons;    // 0..7
    uint16_t keys;           // one bit per key of kGameKeys, down = 1
    uint8_t typedKeys;       // keys that entered the keyboard buffer, 0..64
    bool operator==(const DemoFrame&) const = default;
};

// Hashes taken after a frame: after frames 20, 40, 60, ... and after the last one.
struct DemoCheckpoint {
    uint32_t frame;  // frames run so far
    uint64_t pictureHash;
    uint64_t numbersHash;
    bool operator==(const DemoCheckpoint&) const = default;
};

struct DemoHeader {
    uint16_t formatVersion;
    uint16_t gameVersionMajor, gameVersionMinor;
    uint32_t seed;
    bool finished;             // false while recording, and in a file whose recording was killed
    uint32_t frameCount;       // frames in the file
    uint32_t checkpointCount;  // checkpoints in the file
    // Polls of the victory spin before its key, or kNoSpinPasses; the recorder stops
    // counting at kNoSpinPasses - 1.
    uint32_t spinPasses;
    uint8_t assists;  // version 2: kAssist* bits, or kAssistsUnknown
    bool operator==(const DemoHeader&) const = default;
};

// A whole demo, loaded before play.
struct Demo {
    DemoHeader header;
    std::vector<DemoFrame> frames;
    std::vector<DemoCheckpoint> checkpoints;
    bool cutShort;  // the recording never finished: the frames end where the file does
};

enum class DemoErrorKind : uint8_t {
    kNone,
    kCannotRead,      // missing or unreadable file
    kEmpty,           // zero bytes
    kNotADemo,        // bad magic
    kNewerVersion,    // a format version this code does not know
    kBadHeader,       // header cut off or holding impossible values
    kMissingFrames,   // a finished header promises more frames than the file holds
    kBadFrame,        // a frame field out of range
    kUnknownRecord,   // a record tag the format does not have
    kBadCheckpoints,  // checkpoints out of order, off the grid, beyond the frames or missing
    kCountMismatch,   // the header's counts disagree with the records
    kTrailingBytes,   // bytes after the last record of a finished file
    kTooLong,         // more than kMaxDemoFrames frames, or a file too large to be a demo
    kPathExists,      // the writer refuses to overwrite
    kCannotCreate,    // the writer cannot create its file
    kWriteFailed,     // a write, flush, close or rename failed
};

constexpr size_t kDemoMessageBytes = 512;

// One line, lower case first, no trailing period; the caller prefixes the file name.
struct DemoError {
    DemoErrorKind kind;
    char message[kDemoMessageBytes];
};

// Decodes a whole demo file held in memory; a killed recording loads as cutShort with
// every whole frame. On false, out is empty and error says why. Called by the player
// before play, and by ReadDemoFile.
bool ReadDemo(const uint8_t* bytes, size_t size, Demo& out, DemoError& error);

// Reads and decodes the file at path. Called by the player before play.
bool ReadDemoFile(const std::string& path, Demo& out, DemoError& error);

// ---- Writing ----

// Delta and run state of the record stream, and where it stands against the
// checkpoint rules; the writers encode with it, the reader checks with it.
struct DemoEncoder {
    DemoFrame previous;       // all zero before the first frame
    uint32_t repeatsPending;  // frames equal to previous not yet written
    uint32_t frames;          // frames admitted so far
    uint32_t checkpoints;     // checkpoints admitted so far
    DemoCheckpoint lastCheckpoint;
    bool finalCheckpointSeen;  // a checkpoint off the 20-frame grid ends the records
};

constexpr size_t kDemoWriterBufferBytes = 4096;
constexpr uint64_t kDemoFlushIntervalMs = 1000;

// A recording in progress: records collect in buffer and reach PATH.part at least
// once a second. Use only through the functions below. When one returns false, error
// says why and nothing more is written; AbandonDemoWriter then keeps what was.
struct DemoWriter {
    FILE* file;
    std::string path;
    std::string partPath;
    DemoHeader header;
    DemoEncoder encoder;
    uint8_t buffer[kDemoWriterBufferBytes];
    size_t bufferUsed;
    uint64_t bytesStored;  // every byte handed to the file or the buffer so far
    uint64_t lastFlushMs;
    bool failed;  // after an error nothing more is written
    DemoError error;
};

// Creates PATH.part with an unfinished header carrying header's seed, game version
// and format version (1 or 2; 0: the newest). Refuses when PATH or PATH.part exists
// unless force. writer starts as DemoWriter{} or as a writer used before (a recording
// still open is abandoned). Called by the recorder before frame 1.
bool OpenDemoWriter(DemoWriter& writer, const std::string& path, const DemoHeader& header,
                    bool force, uint64_t nowMs);

// Appends one frame's inputs without allocating; flushes when a second has passed since
// the last flush. Called by the recorder after each frame, before that frame's checkpoint.
bool AppendDemoFrame(DemoWriter& writer, const DemoFrame& frame, uint64_t nowMs);

// Appends a checkpoint for the frames so far. Called by the recorder after frames 20,
// 40, 60, ...; a checkpoint at any other frame is the final one.
bool AppendDemoCheckpoint(DemoWriter& writer, const DemoCheckpoint& checkpoint, uint64_t nowMs);

// Writes the final checkpoint (unless it was already appended at that frame), the frame
// count, spinPasses (or kNoSpinPasses) and, in version 2, the assists (kAssist* bits);
// closes and renames PATH.part to PATH. Called by the recorder once the game has ended.
bool FinishDemoWriter(DemoWriter& writer, const DemoCheckpoint& finalCheckpoint,
                      uint32_t spinPasses, uint8_t assists);

// Where a recording stands right after its header or a checkpoint: a place it can
// be cut back to, so that a flight that went back in time stays one straight flight.
struct DemoCutPoint {
    uint64_t bytes;  // the file's length there
    DemoEncoder encoder;
};

// The cut point after the header or the checkpoint just appended. Called by the
// recorder after opening and after each checkpoint.
DemoCutPoint DemoWriterCutPoint(const DemoWriter& writer);

// Cuts the recording back to a cut point taken before: the file ends there and the
// records that follow start from there. Called by the recorder when the flight went
// back in time; it appends the frames from the cut point on again.
bool CutDemoWriterBack(DemoWriter& writer, const DemoCutPoint& point);

// Flushes and closes without finishing: PATH.part stays and loads as cut short.
// Called by the recorder when the game stops before its end, or after an error.
void AbandonDemoWriter(DemoWriter& writer);

// Encodes a loaded demo as the writer would have written it (unfinished when cutShort),
// in the header's format version (0: the newest). Called by the state files, tests and
// the fuzzer.
bool EncodeDemo(const Demo& demo, std::vector<uint8_t>& bytes, DemoError& error);
