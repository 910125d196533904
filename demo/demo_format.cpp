// Demo files: the byte layout of docs/demo-format.md, the rules every record stream
// follows (shared by the reader and both writers, so they cannot disagree), the reader
// and the writer.
#include "demo/demo_format.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "base/byte_order.h"
#include "platform/system.h"

namespace {

// ---- Layout ----

constexpr uint8_t kMagic[4] = {'R', 'F', 'D', 'M'};
// The magic (4 bytes), format version, game version major and minor (2 each) and seed (4) make the
// 14 bytes before the state byte. The state (1), frame count, checkpoint count and spin passes (4
// each) follow, for 14 + 13 = 27 bytes. Version 2 adds one assists byte, for 28.
constexpr size_t kVersion1HeaderBytes = 27;
constexpr size_t kVersion2HeaderBytes = 28;  // and the assists
// The state byte and what follows it, rewritten in place when a recording finishes.
constexpr long kStateOffset = 14;

// Every version other than 1 gets the longer header, 0 and future versions included; ReadHeader
// refuses both before it asks.
size_t HeaderBytes(uint16_t formatVersion) {
    return formatVersion == 1 ? kVersion1HeaderBytes : kVersion2HeaderBytes;
}

// The format version a writer writes: the one asked for, or the newest.
uint16_t WrittenVersion(uint16_t asked) {
    // Asking for 0, 2 or any larger number all give kDemoFormatVersion; only an explicit 1 keeps
    // the older layout.
    return asked == 1 ? 1 : kDemoFormatVersion;
}
// The only two state bytes the reader accepts; any other value is a bad header.
constexpr uint8_t kStateRecording = 0;
constexpr uint8_t kStateFinished = 1;

// Frame records: tags 0x00..0x3F, one bit per field that follows.
constexpr uint8_t kFrameTagLast = 0x3F;
// A frame record is its tag followed by the flagged fields in this bit order. For example, tag
// 0x0C (buttons and keys) is 1 + 1 + 2 = 4 bytes.
constexpr uint8_t kFieldMouseX = 0x01;     // uint16
constexpr uint8_t kFieldMouseY = 0x02;     // uint16
constexpr uint8_t kFieldButtons = 0x04;    // uint8
constexpr uint8_t kFieldKeys = 0x08;       // uint16
constexpr uint8_t kFieldTypedKeys = 0x10;  // uint8
// A tag with both the step bit and an absolute x or y bit has no length (RecordBytes gives 0), so
// it reads as an unknown record.
constexpr uint8_t kFieldMouseStep = 0x20;  // int8 dx, int8 dy; never with x or y
// Run records: tags 0x40..0x7F repeat the previous frame 2..65 times.
constexpr uint8_t kRunTagFirst = 0x40;
// Run tags span 0x40..0x7F, which is 64 lengths.
constexpr uint8_t kRunTagLast = 0x7F;
constexpr uint32_t kRunShortest = 2;
// 2 + (0x7F - 0x40) = 65, so tag 0x40 repeats twice and tag 0x7F repeats 65 times.
constexpr uint32_t kRunLongest = kRunShortest + (kRunTagLast - kRunTagFirst);
// Checkpoint record: tag, uint32 frame, uint64 picture hash, uint64 numbers hash.
constexpr uint8_t kCheckpointTag = 0x80;
// 1 tag byte, 4 for the frame and 8 for each hash: 1 + 4 + 8 + 8 = 21.
constexpr size_t kCheckpointRecordBytes = 21;

// ---- Errors ----

// MinGW-w64's printf (the Windows build's) is checked as GNU's, not as Windows' own.
#if defined(__MINGW32__)
#define DEMO_PRINTF_FORMAT gnu_printf
#else
// The attribute below lets the compiler check Fail's format string against its arguments (format
// is argument 3, the values start at 4).
#define DEMO_PRINTF_FORMAT printf
#endif

// Stores the kind and a message cut to fit error.message, and always returns false so a check can
// end with `return Fail(...)`.
__attribute__((format(DEMO_PRINTF_FORMAT, 3, 4))) bool Fail(DemoError& error, DemoErrorKind kind,
                                                            const char* format, ...) {
    error.kind = kind;
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(error.message, sizeof error.message, format, arguments);
    va_end(arguments);
    return false;
}

// Called at the start of each public entry point, so an error left from an earlier call never
// survives a success.
void ClearError(DemoError& error) {
    error.kind = DemoErrorKind::kNone;
    error.message[0] = '\0';
}

// The system's reason for errno, lower case first to sit inside a message.
struct Reason {
    // The reason is cut to 127 characters plus the terminator.
    char text[128];
};

// Callers pass errno at the failing call, before anything else can change it.
Reason SystemReason(int number) {
    Reason reason;
    os::ErrorReason(number, reason.text, sizeof reason.text);
    return reason;
}

// ---- Bytes out: the header or up to two records, little-endian, byte by byte ----

struct Scratch {
    // The 28-byte header fits. The largest pair of records is a run tag followed by a checkpoint,
    // 1 + 21 = 22 bytes; a frame record is at most 1 + 2 + 2 + 1 + 2 + 1 = 9 bytes.
    uint8_t data[32];
    // The count of bytes written so far. Callers start from a zeroed Scratch or reset size to 0
    // before reusing one.
    size_t size;
};

void PutByte(Scratch& out, uint8_t value) {
    out.data[out.size++] = value;
}

// The part of the header that FinishDemoWriter rewrites: from kStateOffset to the end.
void PutHeaderTail(Scratch& out, const DemoHeader& header) {
    // 13 bytes for version 1 and 14 for version 2, in the same order ReadHeader reads them after
    // the seed.
    Put8(out, header.finished ? kStateFinished : kStateRecording);
    Put32(out, header.frameCount);
    Put32(out, header.checkpointCount);
    Put32(out, header.spinPasses);
    // A header still recording always carries kAssistsUnknown; the real assists appear only when
    // FinishDemoWriter rewrites this tail.
    if (header.formatVersion >= 2) Put8(out, header.finished ? header.assists : kAssistsUnknown);
}

// The bytes before kStateOffset never change after OpenDemoWriter writes them, which is why the
// tail alone can be rewritten in place.
void PutHeader(Scratch& out, const DemoHeader& header) {
    for (uint8_t byte : kMagic)
        Put8(out, byte);
    Put16(out, header.formatVersion);
    Put16(out, header.gameVersionMajor);
    Put16(out, header.gameVersionMinor);
    Put32(out, header.seed);
    PutHeaderTail(out, header);
}

// ---- Bytes in ----

// ---- Rules of the record stream ----

bool OnCheckpointGrid(uint32_t frame) {
    // Frame 0 is never on the grid. With an interval of 20, frames 20, 40 and 60 are on it.
    return frame > 0 && frame % kDemoCheckpointInterval == 0;
}

// True when the latest checkpoint was taken after exactly as many frames as have been admitted, so
// no frame has come since it. With no checkpoints it is false, even at zero frames.
bool HasFinalCheckpoint(const DemoEncoder& state) {
    return state.checkpoints > 0 && state.lastCheckpoint.frame == state.frames;
}

// `number` is the 1-based number of the frame being checked and appears only in messages. Every
// caller passes the frame count after this frame is admitted.
bool ValidateFrame(const DemoFrame& frame, uint32_t number, DemoError& error) {
    if (frame.mouseX < 0 || frame.mouseX >= kDemoMouseWidth) {
        return Fail(error, DemoErrorKind::kBadFrame, "frame %u: mouse x %d outside 0..%d", number,
                    frame.mouseX, kDemoMouseWidth - 1);
    }
    if (frame.mouseY < 0 || frame.mouseY >= kDemoMouseHeight) {
        return Fail(error, DemoErrorKind::kBadFrame, "frame %u: mouse y %d outside 0..%d", number,
                    frame.mouseY, kDemoMouseHeight - 1);
    }
    if (frame.mouseButtons < 0 || frame.mouseButtons > kDemoMouseButtonsMax) {
        return Fail(error, DemoErrorKind::kBadFrame, "frame %u: mouse buttons %d outside 0..%d",
                    number, frame.mouseButtons, kDemoMouseButtonsMax);
    }
    // Any bit outside kDemoKnownKeyBits is refused, so a future key bit cannot pass through
    // silently.
    if ((frame.keys & ~kDemoKnownKeyBits) != 0) {
        return Fail(error, DemoErrorKind::kBadFrame, "frame %u: unknown key bits 0x%04x", number,
                    static_cast<unsigned>(frame.keys & ~kDemoKnownKeyBits));
    }
    if (frame.typedKeys > kDemoTypedKeysMax) {
        return Fail(error, DemoErrorKind::kBadFrame, "frame %u: %u typed keys, more than %u",
                    number, unsigned{frame.typedKeys}, unsigned{kDemoTypedKeysMax});
    }
    return true;
}

// One more frame may follow: no checkpoint is due and none has closed the records.
bool AdmitFrame(DemoEncoder& state, DemoError& error) {
    // An off-grid checkpoint marks the end of the stream. After a checkpoint at frame 47, a frame
    // 48 fails here.
    if (state.finalCheckpointSeen) {
        return Fail(error, DemoErrorKind::kBadCheckpoints,
                    "checkpoint at frame %u is off the %u-frame grid, yet frames follow it",
                    state.lastCheckpoint.frame, kDemoCheckpointInterval);
    }
    // After, say, 40 frames (on the grid), frame 41 is refused unless a checkpoint at frame 40 was
    // admitted first.
    if (OnCheckpointGrid(state.frames) && !HasFinalCheckpoint(state)) {
        return Fail(error, DemoErrorKind::kBadCheckpoints, "missing the checkpoint at frame %u",
                    state.frames);
    }
    // Checked before the increment, so frames never exceeds kMaxDemoFrames.
    if (state.frames >= kMaxDemoFrames) {
        return Fail(error, DemoErrorKind::kTooLong, "more than %u frames", kMaxDemoFrames);
    }
    ++state.frames;
    return true;
}

// A checkpoint belongs right after its frame; one off the 20-frame grid is the last record.
bool AdmitCheckpoint(DemoEncoder& state, const DemoCheckpoint& checkpoint, DemoError& error) {
    // Strictly increasing, so a second checkpoint at the same frame fails too.
    if (state.checkpoints > 0 && checkpoint.frame <= state.lastCheckpoint.frame) {
        return Fail(error, DemoErrorKind::kBadCheckpoints,
                    "checkpoints not increasing: frame %u after frame %u", checkpoint.frame,
                    state.lastCheckpoint.frame);
    }
    // Together with the next check this demands checkpoint.frame == state.frames; the two branches
    // only word the message by direction.
    if (checkpoint.frame > state.frames) {
        return Fail(error, DemoErrorKind::kBadCheckpoints,
                    "checkpoint at frame %u is beyond the %u frames before it", checkpoint.frame,
                    state.frames);
    }
    if (checkpoint.frame < state.frames) {
        return Fail(error, DemoErrorKind::kBadCheckpoints,
                    "checkpoint at frame %u comes after frame %u", checkpoint.frame, state.frames);
    }
    ++state.checkpoints;
    state.lastCheckpoint = checkpoint;
    // A checkpoint at frame 0 is also off the grid. So in a demo with no frames, that checkpoint
    // closes the stream at once.
    state.finalCheckpointSeen = !OnCheckpointGrid(checkpoint.frame);
    return true;
}

// ---- Encoding ----

void EmitPendingRepeats(DemoEncoder& encoder, Scratch& out) {
    // A single repeat is written as a frame record with no fields (tag 0x00), one byte, since that
    // reproduces the previous frame.
    if (encoder.repeatsPending == 1) Put8(out, 0x00);
    if (encoder.repeatsPending >= kRunShortest) {
        // For example, 5 pending repeats give 0x40 + (5 - 2) = 0x43.
        Put8(out, static_cast<uint8_t>(kRunTagFirst + (encoder.repeatsPending - kRunShortest)));
    }
    encoder.repeatsPending = 0;
}

// Accepts -128..127, the range of a one-byte signed step.
bool FitsInt8(int32_t value) {
    return value >= INT8_MIN && value <= INT8_MAX;
}

// A frame equal to the previous one only counts towards a run.
void EncodeFrame(DemoEncoder& encoder, const DemoFrame& frame, Scratch& out) {
    // `previous` starts as the default DemoFrame in both the encoder and RecordReader, so a first
    // frame equal to that default is stored as a repeat. A reader restores it the same way.
    if (frame == encoder.previous) {
        // A run is emitted as soon as it reaches 65, so no run tag overflows. With 70 repeats,
        // 0x7F is written now and 5 stay pending, later written as 0x43.
        if (++encoder.repeatsPending == kRunLongest) EmitPendingRepeats(encoder, out);
        return;
    }
    // Pending repeats go out before the changed frame, keeping record order equal to frame order.
    EmitPendingRepeats(encoder, out);
    const DemoFrame& previous = encoder.previous;
    const int32_t stepX = frame.mouseX - previous.mouseX;
    const int32_t stepY = frame.mouseY - previous.mouseY;
    const bool mouseMoved = stepX != 0 || stepY != 0;
    // The step form is used only when both deltas fit in a signed byte. Otherwise each axis that
    // changed gets an absolute field. For example, x moving from 10 to 300 (delta 290) writes x as
    // 300, and y is written absolute too if it also moved.
    const bool mouseStep = mouseMoved && FitsInt8(stepX) && FitsInt8(stepY);
    uint8_t tag = 0;
    if (mouseStep) tag |= kFieldMouseStep;
    if (!mouseStep && stepX != 0) tag |= kFieldMouseX;
    if (!mouseStep && stepY != 0) tag |= kFieldMouseY;
    if (frame.mouseButtons != previous.mouseButtons) tag |= kFieldButtons;
    if (frame.keys != previous.keys) tag |= kFieldKeys;
    if (frame.typedKeys != previous.typedKeys) tag |= kFieldTypedKeys;

    // The fields must follow in the order that ReadFrameRecord reads them.
    Put8(out, tag);
    if (tag & kFieldMouseStep) {
        // Stores the two's-complement byte, so a delta of -3 becomes 0xFD. The reader turns it
        // back into -3 through int8_t.
        Put8(out, static_cast<uint8_t>(static_cast<int8_t>(stepX)));
        Put8(out, static_cast<uint8_t>(static_cast<int8_t>(stepY)));
    }
    if (tag & kFieldMouseX) Put16(out, static_cast<uint16_t>(frame.mouseX));
    if (tag & kFieldMouseY) Put16(out, static_cast<uint16_t>(frame.mouseY));
    if (tag & kFieldButtons) Put8(out, static_cast<uint8_t>(frame.mouseButtons));
    if (tag & kFieldKeys) Put16(out, frame.keys);
    if (tag & kFieldTypedKeys) Put8(out, frame.typedKeys);
    // Only changed frames update `previous`; a repeat already equals it.
    encoder.previous = frame;
}

void EncodeCheckpoint(DemoEncoder& encoder, const DemoCheckpoint& checkpoint, Scratch& out) {
    // Pending repeats are written first, so the checkpoint lands after every frame it covers. This
    // also means a run never spans a checkpoint.
    EmitPendingRepeats(encoder, out);
    Put8(out, kCheckpointTag);
    Put32(out, checkpoint.frame);
    Put64(out, checkpoint.pictureHash);
    Put64(out, checkpoint.numbersHash);
}

// ---- Reading ----

// Bytes of the record starting with tag, tag included; 0 for a tag the format lacks.
size_t RecordBytes(uint8_t tag) {
    // For example, tag 0x2C (step, buttons and keys) is 1 + 2 + 1 + 2 = 6 bytes, and tag 0x21
    // (step plus x) gives 0.
    if (tag <= kFrameTagLast) {
        const bool position = (tag & (kFieldMouseX | kFieldMouseY)) != 0;
        if ((tag & kFieldMouseStep) && position) return 0;
        size_t bytes = 1;
        if (tag & kFieldMouseStep) bytes += 2;
        if (tag & kFieldMouseX) bytes += 2;
        if (tag & kFieldMouseY) bytes += 2;
        if (tag & kFieldButtons) bytes += 1;
        if (tag & kFieldKeys) bytes += 2;
        if (tag & kFieldTypedKeys) bytes += 1;
        return bytes;
    }
    if (tag <= kRunTagLast) return 1;
    // Tags 0x81..0xFF fall through to 0, an unknown record.
    if (tag == kCheckpointTag) return kCheckpointRecordBytes;
    return 0;
}

bool ReadHeader(ByteReader& in, DemoHeader& header, DemoError& error) {
    // The checks run from the least to the most the file must hold: any bytes, the magic, the 6
    // bytes up to the version, and then the whole header for that version.
    if (in.size == 0) return Fail(error, DemoErrorKind::kEmpty, "the file is empty");
    if (in.size < sizeof kMagic || std::memcmp(in.bytes, kMagic, sizeof kMagic) != 0) {
        return Fail(error, DemoErrorKind::kNotADemo, "not a demo file (bad magic)");
    }
    // The message names the version 1 size because the version is not yet known and that is the
    // smallest header.
    if (in.size < sizeof kMagic + 2) {
        return Fail(error, DemoErrorKind::kBadHeader,
                    "the file ends inside the header (%zu of %zu bytes)", in.size,
                    kVersion1HeaderBytes);
    }
    // Skips the magic that was already compared.
    in.at = sizeof kMagic;
    header.formatVersion = in.Get16();
    if (header.formatVersion > kDemoFormatVersion) {
        return Fail(error, DemoErrorKind::kNewerVersion,
                    "demo format version %u is newer than this game reads (%u)",
                    unsigned{header.formatVersion}, unsigned{kDemoFormatVersion});
    }
    if (header.formatVersion == 0) {
        return Fail(error, DemoErrorKind::kBadHeader, "demo format version 0 does not exist");
    }
    // The whole header is checked for length before any further Get, so the reads below stay
    // within the bytes.
    if (in.size < HeaderBytes(header.formatVersion)) {
        return Fail(error, DemoErrorKind::kBadHeader,
                    "the file ends inside the header (%zu of %zu bytes)", in.size,
                    HeaderBytes(header.formatVersion));
    }
    header.gameVersionMajor = in.Get16();
    header.gameVersionMinor = in.Get16();
    header.seed = in.Get32();
    const uint8_t state = in.Get8();
    if (state != kStateRecording && state != kStateFinished) {
        return Fail(error, DemoErrorKind::kBadHeader, "unknown recording state %u in the header",
                    unsigned{state});
    }
    header.finished = state == kStateFinished;
    header.frameCount = in.Get32();
    header.checkpointCount = in.Get32();
    header.spinPasses = in.Get32();
    // In an unfinished file the assists byte is read only to move past it. It stays unknown,
    // matching what a recording writes.
    header.assists = kAssistsUnknown;
    if (header.formatVersion >= 2) {
        const uint8_t assists = in.Get8();
        if (header.finished && (assists & ~kAssistsKnown) != 0) {
            return Fail(error, DemoErrorKind::kBadHeader, "unknown assists 0x%02x in the header",
                        unsigned{assists});
        }
        if (header.finished) header.assists = assists;
    }
    // frameCount is trusted only when the file is finished; for a recording, Decode replaces it
    // with the count actually read.
    if (header.finished && header.frameCount > kMaxDemoFrames) {
        return Fail(error, DemoErrorKind::kTooLong,
                    "the header gives %u frames, more than the %u a demo may hold",
                    header.frameCount, kMaxDemoFrames);
    }
    return true;
}

// `in` is a copy of the header reader, positioned at the first record. `state` runs the same Admit
// rules as the writers, so reading and writing agree on what is valid.
struct RecordReader {
    ByteReader in;
    Demo& demo;
    DemoEncoder state;  // only its rules and previous frame: nothing is encoded
};

// Reading stops here, not at the end of the bytes, so anything after a complete finished demo is
// left for CheckFinishedEnd to report as trailing bytes.
bool Complete(const RecordReader& reader) {
    const DemoHeader& header = reader.demo.header;
    return header.finished && reader.state.frames == header.frameCount &&
           HasFinalCheckpoint(reader.state);
}

bool AcceptFrame(RecordReader& reader, const DemoFrame& frame, DemoError& error) {
    const DemoHeader& header = reader.demo.header;
    // Checked before AdmitFrame. So, with a header giving 100 frames, the 101st frame (for
    // instance from inside a run) is a count mismatch rather than being admitted.
    if (header.finished && reader.state.frames == header.frameCount) {
        return Fail(error, DemoErrorKind::kCountMismatch,
                    "the records hold more than the %u frames the header gives", header.frameCount);
    }
    if (!AdmitFrame(reader.state, error)) return false;
    // Runs after AdmitFrame has counted the frame, so the number in messages is 1-based, as in the
    // writer's frames + 1.
    if (!ValidateFrame(frame, reader.state.frames, error)) return false;
    reader.demo.frames.push_back(frame);
    reader.state.previous = frame;
    return true;
}

bool ReadFrameRecord(RecordReader& reader, uint8_t tag, DemoError& error) {
    ByteReader& in = reader.in;
    // Fields missing from the tag keep the previous frame's values.
    DemoFrame frame = reader.state.previous;
    if (tag & kFieldMouseStep) {
        // The step may carry the position out of range; ValidateFrame then refuses it.
        frame.mouseX += static_cast<int8_t>(in.Get8());
        frame.mouseY += static_cast<int8_t>(in.Get8());
    }
    if (tag & kFieldMouseX) frame.mouseX = in.Get16();
    if (tag & kFieldMouseY) frame.mouseY = in.Get16();
    if (tag & kFieldButtons) frame.mouseButtons = in.Get8();
    if (tag & kFieldKeys) frame.keys = in.Get16();
    if (tag & kFieldTypedKeys) frame.typedKeys = in.Get8();
    return AcceptFrame(reader, frame, error);
}

bool ReadRunRecord(RecordReader& reader, uint8_t tag, DemoError& error) {
    // For example, tag 0x43 gives 2 + 3 = 5 frames.
    const uint32_t length = kRunShortest + static_cast<uint32_t>(tag - kRunTagFirst);
    for (uint32_t i = 0; i < length; ++i) {
        // Each repeated frame goes through the full rules. A run that crosses a grid frame without
        // its checkpoint, or passes the header's count, fails partway through.
        if (!AcceptFrame(reader, reader.state.previous, error)) return false;
    }
    return true;
}

bool ReadCheckpointRecord(RecordReader& reader, DemoError& error) {
    ByteReader& in = reader.in;
    DemoCheckpoint checkpoint;
    checkpoint.frame = in.Get32();
    checkpoint.pictureHash = in.Get64();
    checkpoint.numbersHash = in.Get64();
    const DemoHeader& header = reader.demo.header;
    // Only a finished header says where the stream ends. There, an off-grid checkpoint must sit at
    // that count; in a recording, AdmitCheckpoint's rules alone apply.
    if (header.finished && !OnCheckpointGrid(checkpoint.frame) &&
        checkpoint.frame != header.frameCount) {
        return Fail(error, DemoErrorKind::kBadCheckpoints,
                    "checkpoint at frame %u is neither at a multiple of %u nor the final one at "
                    "frame %u",
                    checkpoint.frame, kDemoCheckpointInterval, header.frameCount);
    }
    if (!AdmitCheckpoint(reader.state, checkpoint, error)) return false;
    reader.demo.checkpoints.push_back(checkpoint);
    return true;
}

// Reads records up to the end of a finished demo, or up to the last whole record.
bool ReadRecords(RecordReader& reader, DemoError& error) {
    ByteReader& in = reader.in;
    // The loop ends when the demo is complete or no bytes remain. An unfinished file may end
    // anywhere, and CheckFinishedEnd judges where a finished one stopped.
    while (!Complete(reader) && in.Left() > 0) {
        // The tag is read without advancing, so a record cut off at the end leaves `at` on its
        // tag.
        const uint8_t tag = in.bytes[in.at];
        const size_t bytes = RecordBytes(tag);
        // An unknown tag is an error even in an unfinished file, since its length, and so
        // everything after it, cannot be known.
        if (bytes == 0) {
            return Fail(error, DemoErrorKind::kUnknownRecord,
                        "unknown record tag 0x%02x after frame %u", unsigned{tag},
                        reader.state.frames);
        }
        // In a finished file this leads to a missing-frames or missing-checkpoint error. In an
        // unfinished one, the whole records before it are kept.
        if (in.Left() < bytes) break;  // a record cut off by the end of the file
        // The tag is consumed here, and each record reader reads only the body. The length check
        // above keeps those reads in bounds.
        ++in.at;
        bool accepted;
        if (tag <= kFrameTagLast) {
            accepted = ReadFrameRecord(reader, tag, error);
        } else if (tag <= kRunTagLast) {
            accepted = ReadRunRecord(reader, tag, error);
        } else {
            accepted = ReadCheckpointRecord(reader, error);
        }
        if (!accepted) return false;
    }
    return true;
}

bool CheckFinishedEnd(const RecordReader& reader, DemoError& error) {
    const DemoHeader& header = reader.demo.header;
    const DemoEncoder& state = reader.state;
    // More frames than the header gives cannot reach this point, because AcceptFrame refuses them.
    if (state.frames < header.frameCount) {
        return Fail(error, DemoErrorKind::kMissingFrames,
                    "the header promises %u frames but the file holds %u", header.frameCount,
                    state.frames);
    }
    if (!HasFinalCheckpoint(state)) {
        return Fail(error, DemoErrorKind::kBadCheckpoints,
                    "missing the final checkpoint at frame %u", state.frames);
    }
    if (state.checkpoints != header.checkpointCount) {
        return Fail(error, DemoErrorKind::kCountMismatch,
                    "the header gives %u checkpoints but the file holds %u", header.checkpointCount,
                    state.checkpoints);
    }
    // Reached only when frames and checkpoints are complete, so any bytes left are outside every
    // record.
    if (reader.in.Left() > 0) {
        return Fail(error, DemoErrorKind::kTrailingBytes,
                    "%zu bytes of trailing garbage after the final checkpoint", reader.in.Left());
    }
    return true;
}

// Room for the frames and checkpoints the header gives, never more than the bytes can hold.
void ReserveForHeader(Demo& demo, size_t recordBytes) {
    // An unfinished header has counts of 0, so nothing would be gained by reserving.
    if (!demo.header.finished) return;
    // One byte can hold at most 65 frames (a run tag), and a checkpoint needs 21 bytes. With a
    // header giving 1000 frames and 3 record bytes left, 195 frames and 0 checkpoints are
    // reserved.
    const uint64_t framesAtMost = uint64_t{recordBytes} * kRunLongest;
    const uint64_t checkpointsAtMost = recordBytes / kCheckpointRecordBytes;
    demo.frames.reserve(
        static_cast<size_t>(std::min<uint64_t>(demo.header.frameCount, framesAtMost)));
    demo.checkpoints.reserve(
        static_cast<size_t>(std::min<uint64_t>(demo.header.checkpointCount, checkpointsAtMost)));
}

bool Decode(const uint8_t* bytes, size_t size, Demo& out, DemoError& error) {
    ByteReader in = {bytes, size, 0, false};
    if (!ReadHeader(in, out.header, error)) return false;
    ReserveForHeader(out, in.Left());
    // The reader gets a copy of `in` positioned just past the header.
    RecordReader reader = {in, out, {}};
    if (!ReadRecords(reader, error)) return false;
    if (out.header.finished) return CheckFinishedEnd(reader, error);
    // A recording's header carries placeholders, so its counts are replaced with what was actually
    // read, and spin passes and assists are marked unknown.
    out.cutShort = true;
    out.header.frameCount = reader.state.frames;
    out.header.checkpointCount = reader.state.checkpoints;
    out.header.spinPasses = kNoSpinPasses;
    out.header.assists = kAssistsUnknown;
    return true;
}

// ---- Writing to a file ----

bool WriteFailed(DemoWriter& writer, const char* what) {
    // Reads errno itself, so it must be called right after the call that failed. Setting `failed`
    // makes every later append refuse.
    writer.failed = true;
    return Fail(writer.error, DemoErrorKind::kWriteFailed, "cannot %s %s (%s)", what,
                writer.partPath.c_str(), SystemReason(errno).text);
}

bool WriteBuffer(DemoWriter& writer) {
    const size_t used = writer.bufferUsed;
    // Cleared before writing, so after a failed write the buffered bytes are gone rather than
    // retried.
    writer.bufferUsed = 0;
    if (used > 0 && std::fwrite(writer.buffer, 1, used, writer.file) != used) {
        return WriteFailed(writer, "write");
    }
    return true;
}

bool Store(DemoWriter& writer, const Scratch& bytes) {
    // Empties the buffer first when the new bytes would overflow it. Each Scratch is at most 32
    // bytes, far below a buffer of this size.
    if (writer.bufferUsed + bytes.size > kDemoWriterBufferBytes && !WriteBuffer(writer)) {
        return false;
    }
    std::memcpy(writer.buffer + writer.bufferUsed, bytes.data, bytes.size);
    writer.bufferUsed += bytes.size;
    // bytesStored is the file offset where the next stored byte lands. Cut points rely on it.
    writer.bytesStored += bytes.size;
    return true;
}

// Every whole record so far reaches the file.
bool FlushWriter(DemoWriter& writer) {
    // Writes out any pending repeats, so every admitted frame reaches the file. A repeat after
    // this starts a new run.
    Scratch pending = {};
    EmitPendingRepeats(writer.encoder, pending);
    if (!Store(writer, pending) || !WriteBuffer(writer)) return false;
    if (std::fflush(writer.file) != 0) return WriteFailed(writer, "flush");
    return true;
}

bool FlushWhenDue(DemoWriter& writer, uint64_t nowMs) {
    // If the clock goes backwards, nothing is flushed and lastFlushMs is not moved, so the next
    // flush waits until the clock passes it again.
    if (nowMs < writer.lastFlushMs || nowMs - writer.lastFlushMs < kDemoFlushIntervalMs) {
        return true;
    }
    writer.lastFlushMs = nowMs;
    return FlushWriter(writer);
}

bool WriterUsable(DemoWriter& writer) {
    // Returns false with the earlier error left untouched, so the first failure's message is the
    // one reported.
    if (writer.failed) return false;
    if (writer.file != nullptr) return true;
    return Fail(writer.error, DemoErrorKind::kWriteFailed, "no recording is open");
}

// PATH may be replaced only with force; so may a PATH.part that a killed recording left.
bool MayCreate(DemoWriter& writer, bool force) {
    // A folder is refused even with force.
    if (os::IsFolder(writer.path)) {
        return Fail(writer.error, DemoErrorKind::kCannotCreate, "%s is a folder",
                    writer.path.c_str());
    }
    if (force) return true;
    if (os::Exists(writer.path)) {
        return Fail(writer.error, DemoErrorKind::kPathExists,
                    "%s exists; refusing to overwrite it without force", writer.path.c_str());
    }
    // Without force, a leftover PATH.part blocks creation; with force it is overwritten.
    if (os::Exists(writer.partPath)) {
        return Fail(writer.error, DemoErrorKind::kPathExists,
                    "%s exists (an unfinished recording?); refusing to overwrite it without force",
                    writer.partPath.c_str());
    }
    return true;
}

bool AppendCheckpointRecord(DemoWriter& writer, const DemoCheckpoint& checkpoint) {
    // Any rule broken ends the recording: `failed` stays set until the writer is opened again.
    if (!AdmitCheckpoint(writer.encoder, checkpoint, writer.error)) {
        writer.failed = true;
        return false;
    }
    Scratch bytes = {};
    EncodeCheckpoint(writer.encoder, checkpoint, bytes);
    return Store(writer, bytes);
}

}  // namespace

bool ReadDemo(const uint8_t* bytes, size_t size, Demo& out, DemoError& error) {
    // `out` is cleared before reading and again after a failure, so the caller never sees a partly
    // read demo.
    out = Demo{};
    ClearError(error);
    if (Decode(bytes, size, out, error)) return true;
    out = Demo{};
    return false;
}

bool ReadDemoFile(const std::string& path, Demo& out, DemoError& error) {
    out = Demo{};
    ClearError(error);
    FILE* file = os::Open(path, "rb");
    if (file == nullptr) {
        return Fail(error, DemoErrorKind::kCannotRead, "cannot open the file (%s)",
                    SystemReason(errno).text);
    }
    std::vector<uint8_t> bytes;
    // 64 KiB is read per fread.
    uint8_t chunk[1 << 16];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        // The size is checked before appending, so `bytes` never holds more than
        // kMaxDemoFileBytes; the message gives that limit in MiB (>> 20).
        if (bytes.size() + got > kMaxDemoFileBytes) {
            std::fclose(file);
            return Fail(error, DemoErrorKind::kTooLong,
                        "the file is over %zu MiB, too large for a demo", kMaxDemoFileBytes >> 20);
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    // errno is taken before fclose, which may change it.
    const int readError = std::ferror(file) ? errno : 0;
    std::fclose(file);
    if (readError != 0) {
        return Fail(error, DemoErrorKind::kCannotRead, "cannot read the file (%s)",
                    SystemReason(readError).text);
    }
    return ReadDemo(bytes.data(), bytes.size(), out, error);
}

bool OpenDemoWriter(DemoWriter& writer, const std::string& path, const DemoHeader& header,
                    bool force, uint64_t nowMs) {
    // Any open recording is closed first, so one writer never holds two files.
    AbandonDemoWriter(writer);
    writer.path = path;
    writer.partPath = path + ".part";
    writer.encoder = DemoEncoder{};
    writer.bufferUsed = 0;
    writer.bytesStored = 0;
    writer.lastFlushMs = nowMs;
    // Every early return below leaves the writer refusing appends.
    writer.failed = true;  // until the file is open with its header
    ClearError(writer.error);
    if (!MayCreate(writer, force)) return false;

    // Without force, an exclusive create: a recorder starting at the same moment loses.
    writer.file = os::Open(writer.partPath, force ? "wb" : "wbx");
    // `failed` is still true here, so the writer stays unusable after this error.
    if (writer.file == nullptr) {
        return Fail(writer.error, DemoErrorKind::kCannotCreate, "cannot create %s (%s)",
                    writer.partPath.c_str(), SystemReason(errno).text);
    }
    // The writer's own buffer is the only one, so a flush is one write.
    std::setvbuf(writer.file, nullptr, _IONBF, 0);
    writer.failed = false;

    // The header is written as still recording, with zero counts and unknown spin passes and
    // assists. FinishDemoWriter later overwrites this tail with the real values.
    writer.header = header;
    writer.header.formatVersion = WrittenVersion(header.formatVersion);
    writer.header.finished = false;
    writer.header.frameCount = 0;
    writer.header.checkpointCount = 0;
    writer.header.spinPasses = kNoSpinPasses;
    writer.header.assists = kAssistsUnknown;
    Scratch bytes = {};
    PutHeader(bytes, writer.header);
    // On failure the writer is closed; the .part file stays on disk as far as this code goes.
    if (Store(writer, bytes) && FlushWriter(writer)) return true;
    AbandonDemoWriter(writer);
    return false;
}

bool AppendDemoFrame(DemoWriter& writer, const DemoFrame& frame, uint64_t nowMs) {
    if (!WriterUsable(writer)) return false;
    // ValidateFrame uses frames + 1 because AdmitFrame has not yet counted this frame. A failure
    // of either check ends the recording.
    if (!ValidateFrame(frame, writer.encoder.frames + 1, writer.error) ||
        !AdmitFrame(writer.encoder, writer.error)) {
        writer.failed = true;
        return false;
    }
    Scratch bytes = {};
    EncodeFrame(writer.encoder, frame, bytes);
    return Store(writer, bytes) && FlushWhenDue(writer, nowMs);
}

bool AppendDemoCheckpoint(DemoWriter& writer, const DemoCheckpoint& checkpoint, uint64_t nowMs) {
    if (!WriterUsable(writer)) return false;
    return AppendCheckpointRecord(writer, checkpoint) && FlushWhenDue(writer, nowMs);
}

bool FinishDemoWriter(DemoWriter& writer, const DemoCheckpoint& finalCheckpoint,
                      uint32_t spinPasses, uint8_t assists) {
    if (!WriterUsable(writer)) return false;
    // If the last checkpoint is not already at the current frame count, finalCheckpoint is
    // appended under the usual rules. If it is (for example, a grid checkpoint at frame 40 just
    // appended), the given one must be identical to it.
    if (!HasFinalCheckpoint(writer.encoder)) {
        if (!AppendCheckpointRecord(writer, finalCheckpoint)) return false;
    } else if (!(writer.encoder.lastCheckpoint == finalCheckpoint)) {
        writer.failed = true;
        return Fail(writer.error, DemoErrorKind::kBadCheckpoints,
                    "the final checkpoint at frame %u differs from the one appended",
                    finalCheckpoint.frame);
    }
    // Flushing here also writes out any pending repeats, so the counts below match the records on
    // disk.
    if (!FlushWriter(writer)) return false;

    // The records are on disk before the header says so: a kill in between leaves a
    // readable unfinished file.
    writer.header.finished = true;
    writer.header.frameCount = writer.encoder.frames;
    writer.header.checkpointCount = writer.encoder.checkpoints;
    writer.header.spinPasses = spinPasses;
    writer.header.assists = static_cast<uint8_t>(assists & kAssistsKnown);
    Scratch tail = {};
    PutHeaderTail(tail, writer.header);
    // The buffer is empty after the flush, so the tail stored next goes out by itself and
    // overwrites the old 13 or 14 bytes at offset 14.
    if (std::fseek(writer.file, kStateOffset, SEEK_SET) != 0) return WriteFailed(writer, "seek in");
    if (!Store(writer, tail) || !FlushWriter(writer)) return false;
    FILE* file = writer.file;
    writer.file = nullptr;
    // Set before fclose, so the writer counts as closed even if closing fails.
    writer.failed = true;  // closed: nothing more may be appended
    if (std::fclose(file) != 0) return WriteFailed(writer, "close");
    std::string reason;
    // Only now does the finished file appear under PATH; until then, only PATH.part holds the
    // demo.
    if (!os::Replace(writer.partPath, writer.path, reason)) {
        return Fail(writer.error, DemoErrorKind::kWriteFailed, "cannot rename %s to %s (%s)",
                    writer.partPath.c_str(), writer.path.c_str(), reason.c_str());
    }
    return true;
}

DemoCutPoint DemoWriterCutPoint(const DemoWriter& writer) {
    // bytesStored leaves out repeats still pending, but the encoder copy keeps their count, so a
    // cut back to this point writes them again later.
    return {writer.bytesStored, writer.encoder};
}

bool CutDemoWriterBack(DemoWriter& writer, const DemoCutPoint& point) {
    if (!WriterUsable(writer)) return false;
    // Refuses a point the recording has not reached, and ends the recording.
    if (point.bytes > writer.bytesStored || point.encoder.frames > writer.encoder.frames) {
        writer.failed = true;
        return Fail(writer.error, DemoErrorKind::kWriteFailed,
                    "cannot cut %s back to a place it has not reached", writer.partPath.c_str());
    }
    // Flushed first, so the buffer is empty and the file holds every byte that could be cut.
    if (!FlushWriter(writer)) return false;
    std::error_code failure;
    std::filesystem::resize_file(writer.partPath, point.bytes, failure);
    if (failure) {
        // errno is set from the error_code so WriteFailed's message carries the system's reason.
        errno = failure.value();
        return WriteFailed(writer, "cut back");
    }
    // The write position is moved to the new end; otherwise the next write would land at the old
    // offset.
    if (std::fseek(writer.file, static_cast<long>(point.bytes), SEEK_SET) != 0) {
        return WriteFailed(writer, "seek in");
    }
    // Restoring the whole encoder brings back the previous frame, counts, checkpoint state and
    // pending repeats as they were at the cut point.
    writer.encoder = point.encoder;
    writer.bytesStored = point.bytes;
    return true;
}

void AbandonDemoWriter(DemoWriter& writer) {
    if (writer.file == nullptr) return;
    // After a failed write the file may end inside a record; nothing more goes after it.
    if (writer.error.kind != DemoErrorKind::kWriteFailed) FlushWriter(writer);
    std::fclose(writer.file);
    writer.file = nullptr;
    writer.failed = true;
}

bool EncodeDemo(const Demo& demo, std::vector<uint8_t>& bytes, DemoError& error) {
    bytes.clear();
    ClearError(error);
    DemoHeader header = demo.header;
    header.formatVersion = WrittenVersion(header.formatVersion);
    // A demo that was cut short is written as still recording, with zero counts. This matches what
    // a recording leaves on disk, and ReadDemo reads it back as cut short.
    header.finished = !demo.cutShort;
    header.frameCount = header.finished ? static_cast<uint32_t>(demo.frames.size()) : 0;
    header.checkpointCount = header.finished ? static_cast<uint32_t>(demo.checkpoints.size()) : 0;
    if (!header.finished) header.spinPasses = kNoSpinPasses;
    // Assists are checked only where they are written: in a finished version 2 header.
    if (header.finished && header.formatVersion >= 2 && (header.assists & ~kAssistsKnown) != 0) {
        return Fail(error, DemoErrorKind::kBadHeader, "unknown assists 0x%02x in the header",
                    unsigned{header.assists});
    }
    if (demo.frames.size() > kMaxDemoFrames) {
        return Fail(error, DemoErrorKind::kTooLong, "more than %u frames", kMaxDemoFrames);
    }
    Scratch out = {};
    PutHeader(out, header);
    bytes.insert(bytes.end(), out.data, out.data + out.size);

    DemoEncoder encoder = {};
    size_t nextCheckpoint = 0;
    // The loop runs once more than there are frames, so checkpoints after the last frame are
    // written too. On each pass, every checkpoint at the current count goes out before the next
    // frame.
    for (size_t i = 0; i <= demo.frames.size(); ++i) {
        while (nextCheckpoint < demo.checkpoints.size() &&
               demo.checkpoints[nextCheckpoint].frame == encoder.frames) {
            const DemoCheckpoint& checkpoint = demo.checkpoints[nextCheckpoint++];
            if (!AdmitCheckpoint(encoder, checkpoint, error)) return false;
            out.size = 0;
            EncodeCheckpoint(encoder, checkpoint, out);
            bytes.insert(bytes.end(), out.data, out.data + out.size);
        }
        if (i == demo.frames.size()) break;
        if (!ValidateFrame(demo.frames[i], encoder.frames + 1, error)) return false;
        if (!AdmitFrame(encoder, error)) return false;
        out.size = 0;
        EncodeFrame(encoder, demo.frames[i], out);
        bytes.insert(bytes.end(), out.data, out.data + out.size);
    }
    if (nextCheckpoint < demo.checkpoints.size()) {
        // Never met on the way: out of order or beyond the frames, as AdmitCheckpoint names it.
        AdmitCheckpoint(encoder, demo.checkpoints[nextCheckpoint], error);
        return false;
    }
    // Only a finished demo must end on a checkpoint; a cut-short one may stop anywhere.
    if (header.finished && !HasFinalCheckpoint(encoder)) {
        return Fail(error, DemoErrorKind::kBadCheckpoints,
                    "missing the final checkpoint at frame %u", encoder.frames);
    }
    out.size = 0;
    // Trailing repeats would otherwise be lost, since no later frame or checkpoint writes them
    // out.
    EmitPendingRepeats(encoder, out);
    bytes.insert(bytes.end(), out.data, out.data + out.size);
    return true;
}
