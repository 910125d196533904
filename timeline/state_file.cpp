// State files: the byte layout of docs/state-format.md.
#include "timeline/state_file.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/byte_order.h"
#include "game/game_numbers.h"
#include "platform/keys.h"
#include "platform/page_hash.h"

namespace {

// Four bytes every state file must start with. ReadState checks them before it reads any other
// field.
constexpr uint8_t kMagic[4] = {'R', 'F', 'S', 'T'};
// Magic 4, format version 2, game major and minor 2 each, checksum 8, keyframe and demo lengths 4
// each, assists 1: 4+2+2+2+8+4+4+1 makes 27.
constexpr size_t kHeaderBytes = 27;
// The magic and the three 16-bit versions come first: 4+2+2+2 puts the checksum at byte 10.
constexpr size_t kChecksumOffset = 10;
// Byte 18 is also where the keyframe length sits, which EncodeState patches. The magic and the
// three versions lie outside the checksummed range.
constexpr size_t kChecksummedFrom = kChecksumOffset + 8;  // everything after the checksum
// One bit per game key. Were kGameKeyCount 5, the mask would be 0x1F, and ImpossibleValue rejects
// any press or noted key above it.
constexpr uint16_t kKnownKeyBits = (1u << kGameKeyCount) - 1;

// ---- Bytes out ----

void Patch32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    // Overwrites four bytes already written, least significant first. EncodeState uses it to fill
    // in the keyframe length once the keyframe has been written.
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// ---- The game state, field by field in the order of VisitGameNumbers ----

struct FieldWriter {
    std::vector<uint8_t>& out;
    // Signed numbers are stored as their unsigned bit patterns, and FieldReader casts them back
    // the same way.
    void Add(int16_t value) { Put16(out, static_cast<uint16_t>(value)); }
    void Add(int32_t value) { Put32(out, static_cast<uint32_t>(value)); }
    void Add(uint8_t value) { Put8(out, value); }
    void Add(GameEnding value) { Put8(out, static_cast<uint8_t>(value)); }
    // A real is stored as its raw 64-bit pattern through memcpy, so it comes back bit for bit, a
    // NaN or infinity included. FieldReader then flags such a value.
    void Add(double value) {
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        Put64(out, bits);
    }
    // The length byte is followed by every char of the fixed array, whatever the length says. Each
    // Text field therefore takes the same number of bytes.
    void Add(const Text& text) {
        Put8(out, text.length);
        for (char c : text.chars)
            Put8(out, static_cast<uint8_t>(c));
    }
    // VisitGameNumbers calls this once per field. The name and the other arguments are ignored, so
    // the file holds bare values in visit order, and FieldReader must be visited over the same
    // fields to read them back.
    template <typename Field>
    void operator()(const char*, int, const Field& field, Checkpointed) {
        Add(field);
    }
};

// Mirror of FieldWriter: it fills each field from the reader in the same visit order and with the
// same widths.
struct FieldReader {
    ByteReader& in;
    bool finite = true;  // every real read is a number
    void Get(int16_t& value) { value = static_cast<int16_t>(in.Get16()); }
    void Get(int32_t& value) { value = static_cast<int32_t>(in.Get32()); }
    void Get(uint8_t& value) { value = in.Get8(); }
    void Get(GameEnding& value) { value = static_cast<GameEnding>(in.Get8()); }
    void Get(double& value) {
        const uint64_t bits = in.Get64();
        std::memcpy(&value, &bits, sizeof value);
        // Once any real is NaN or infinite, finite stays false for the rest of the keyframe, and
        // ImpossibleValue rejects it.
        finite = finite && std::isfinite(value);
    }
    void Get(Text& text) {
        text.length = in.Get8();
        for (char& c : text.chars)
            c = static_cast<char>(in.Get8());
    }
    template <typename Field>
    void operator()(const char*, int, Field& field, Checkpointed) {
        Get(field);
    }
};

// Writes the frame number, the game fields, then the platform fields in a fixed order that
// ReadKeyframe repeats one for one. Adding or moving a field here also changes the byte count that
// ReadKeyframe demands exactly.
void WriteKeyframe(std::vector<uint8_t>& out, uint32_t frame, const Snapshot& keyframe) {
    Put32(out, frame);
    VisitGameNumbers(keyframe.game, FieldWriter{out});
    const PlatformState& platform = keyframe.platform;
    for (uint32_t word : platform.random.words)
        Put32(out, word);
    Put32(out, platform.random.position);
    Put8(out, platform.colour);
    Put16(out, static_cast<uint16_t>(platform.justifyHorizontal));
    Put16(out, static_cast<uint16_t>(platform.justifyVertical));
    Put8(out, platform.activePage);
    Put8(out, platform.visualPage);
    Put8(out, platform.keyBufferCount);
    Put16(out, platform.pendingPresses);
    Put16(out, platform.notedKeys);
}

bool IsFlag(uint8_t value) {
    return value <= 1;
}

bool IsDestruction(int16_t state) {
    return state >= kIntact && state <= kDestroyed;
}

// The values a keyframe may hold: those the game itself can make, where the game
// relies on them. Anything else is a damaged or forged file.
const char* ImpossibleValue(const Snapshot& keyframe, bool finite) {
    // The checks run in a fixed order and the first one that fails returns its phrase.
    // ReadKeyframe puts that phrase after "the keyframe holds"; nullptr means every check passed.
    const GameState& game = keyframe.game;
    const PlatformState& platform = keyframe.platform;
    if (!finite) return "a real that is not a number";
    if (!IsFlag(game.godMode) || !IsFlag(game.showCockpit) || !IsFlag(game.showMap) ||
        !IsFlag(game.gameOver) || !IsFlag(game.enemyInSight)) {
        return "a flag other than 0 or 1";
    }
    if (static_cast<uint8_t>(game.ending) > static_cast<uint8_t>(GameEnding::AllDestroyed)) {
        return "an unknown ending";
    }
    if (game.shownPage != 0 && game.shownPage != 1) return "a page other than 0 or 1";
    for (const EnemyCraft& enemy : game.enemies) {
        if (!IsDestruction(enemy.state)) return "an enemy state outside 0..16";
    }
    for (const SceneryObject& object : game.scenery) {
        if (!IsDestruction(object.state)) return "a scenery state outside 0..16";
        if (object.kind < Hill || object.kind > House) return "an unknown scenery kind";
    }
    // A position equal to kMtWords is allowed, since it is within bounds; only a larger one is
    // rejected.
    if (platform.random.position > kMtWords) return "a random position past 624";
    if (platform.activePage >= kPageCount || platform.visualPage >= kPageCount) {
        return "a page past 3";
    }
    if (platform.justifyHorizontal < 0 || platform.justifyHorizontal > 2 ||
        platform.justifyVertical < 0 || platform.justifyVertical > 2) {
        return "a text justification outside 0..2";
    }
    if (platform.keyBufferCount > 64) return "more than 64 keys in the keyboard buffer";
    // Both key masks may only use bits that name a known game key.
    if ((platform.pendingPresses & ~kKnownKeyBits) != 0 ||
        (platform.notedKeys & ~kKnownKeyBits) != 0) {
        return "unknown key bits";
    }
    return nullptr;
}

bool ReadKeyframe(ByteReader& in, SavedState& out, StateError& error) {
    // The same reader carries on after the 32-bit frame number that ReadState took from the start
    // of the keyframe.
    FieldReader fields{in};
    VisitGameNumbers(out.keyframe.game, fields);
    PlatformState& platform = out.keyframe.platform;
    for (uint32_t& word : platform.random.words)
        word = in.Get32();
    platform.random.position = in.Get32();
    platform.colour = in.Get8();
    platform.justifyHorizontal = static_cast<int16_t>(in.Get16());
    platform.justifyVertical = static_cast<int16_t>(in.Get16());
    platform.activePage = in.Get8();
    platform.visualPage = in.Get8();
    platform.keyBufferCount = in.Get8();
    platform.pendingPresses = in.Get16();
    platform.notedKeys = in.Get16();
    // A short keyframe is caught here, once, after every field has been read, through the reader's
    // overrun flag.
    if (in.overrun) {
        return FailState(error, StateErrorKind::kBadKeyframe, "the keyframe ends early (%zu bytes)",
                         in.size);
    }
    // The keyframe must be exactly this version's size. For example, a keyframe length 4 bytes
    // larger than what was read reports "4 bytes more".
    if (in.at != in.size) {
        return FailState(error, StateErrorKind::kBadKeyframe,
                         "the keyframe holds %zu bytes more than this game version's",
                         in.size - in.at);
    }
    if (const char* what = ImpossibleValue(out.keyframe, fields.finite)) {
        return FailState(error, StateErrorKind::kBadKeyframe, "the keyframe holds %s", what);
    }
    // This is set only after every check has passed. EncodeState refuses a state without it.
    out.keyframeRead = true;
    return true;
}

// The demo of a state: unfinished, at least one frame, its last checkpoint at its
// last frame, saved by the game that saved the state.
bool CheckDemo(const SavedState& state, StateError& error) {
    const Demo& demo = state.demo;
    if (!demo.cutShort) {
        return FailState(error, StateErrorKind::kBadDemo,
                         "its demo is finished: a state is saved in flight");
    }
    if (demo.frames.empty()) {
        return FailState(error, StateErrorKind::kBadDemo, "its demo holds no frame");
    }
    const uint32_t frames = static_cast<uint32_t>(demo.frames.size());
    // A state of N frames needs a checkpoint at frame N itself, even off the grid. For example,
    // 247 frames needs a last checkpoint of frame 247.
    if (demo.checkpoints.empty() || demo.checkpoints.back().frame != frames) {
        return FailState(error, StateErrorKind::kBadDemo,
                         "its demo has no checkpoint at its last frame (%u)", frames);
    }
    // The demo's own header must name the same game version as the state's header.
    if (demo.header.gameVersionMajor != state.gameVersionMajor ||
        demo.header.gameVersionMinor != state.gameVersionMinor) {
        return FailState(error, StateErrorKind::kBadDemo,
                         "its demo was recorded by another game version (%u.%u, not %u.%u)",
                         unsigned{demo.header.gameVersionMajor},
                         unsigned{demo.header.gameVersionMinor}, unsigned{state.gameVersionMajor},
                         unsigned{state.gameVersionMinor});
    }
    return true;
}

}  // namespace

// The message is cut to fit the buffer and always ends in a terminator. The function always
// returns false, so callers can write return FailState(...).
bool FailState(StateError& error, StateErrorKind kind, const char* format, ...) {
    error.kind = kind;
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(error.message, sizeof error.message, format, arguments);
    va_end(arguments);
    return false;
}

bool ReadState(const uint8_t* bytes, size_t size, GameVersion reader, SavedState& out,
               StateError& error) {
    // Resetting out leaves keyframeRead false and clears any earlier read, whichever step fails
    // below.
    out = SavedState{};
    error.kind = StateErrorKind::kNone;
    error.message[0] = '\0';
    if (size == 0) return FailState(error, StateErrorKind::kNotAState, "the file is empty");
    // A file shorter than the magic is also reported here as not a state, before the header length
    // is checked.
    if (size < sizeof kMagic || std::memcmp(bytes, kMagic, sizeof kMagic) != 0) {
        return FailState(error, StateErrorKind::kNotAState, "not a state file (bad magic)");
    }
    if (size < kHeaderBytes) {
        return FailState(error, StateErrorKind::kCutShort,
                         "the file ends inside the header (%zu of %zu bytes)", size, kHeaderBytes);
    }
    // The reader resumes right after the magic; the fields below follow the header layout in
    // order.
    ByteReader in = {bytes, size, sizeof kMagic, false};
    out.formatVersion = in.Get16();
    // The newer-version check comes first, so a future format is reported as such rather than as a
    // bad header.
    if (out.formatVersion > kStateFormatVersion) {
        return FailState(error, StateErrorKind::kNewerVersion,
                         "state format version %u is newer than this game reads (%u)",
                         unsigned{out.formatVersion}, unsigned{kStateFormatVersion});
    }
    if (out.formatVersion == 0) {
        return FailState(error, StateErrorKind::kBadHeader,
                         "state format version 0 does not exist");
    }
    out.gameVersionMajor = in.Get16();
    out.gameVersionMinor = in.Get16();
    const uint64_t checksum = in.Get64();
    const uint32_t keyframeBytes = in.Get32();
    const uint32_t demoBytes = in.Get32();
    out.assists = in.Get8();
    // Summed in 64 bits, so two lengths near 4 GB cannot wrap. For example, 3000 keyframe bytes
    // and 500 demo bytes give 3527.
    const uint64_t expected = uint64_t{kHeaderBytes} + keyframeBytes + demoBytes;
    if (size < expected) {
        return FailState(error, StateErrorKind::kCutShort,
                         "the file is cut short: %zu of %llu bytes", size,
                         static_cast<unsigned long long>(expected));
    }
    if (size > expected) {
        return FailState(error, StateErrorKind::kTrailingBytes,
                         "%llu bytes of trailing garbage after the demo",
                         static_cast<unsigned long long>(size - expected));
    }
    // This runs only once the size is exactly as the header says, so the hashed range from byte 18
    // to the end lies inside the file.
    if (FnvAddBytes(kFnvOffsetBasis, bytes + kChecksummedFrom, size - kChecksummedFrom) !=
        checksum) {
        return FailState(error, StateErrorKind::kChecksum,
                         "the checksum does not match: the file is damaged");
    }
    // The header's values are judged only after the checksum has shown the bytes are undamaged.
    if ((out.assists & ~kAssistsKnown) != 0) {
        return FailState(error, StateErrorKind::kBadHeader, "unknown assists 0x%02x in the header",
                         unsigned{out.assists});
    }
    if (demoBytes > kMaxDemoFileBytes) {
        return FailState(error, StateErrorKind::kBadHeader, "a demo of %u bytes is too large",
                         demoBytes);
    }

    DemoError demoError = {};
    const uint8_t* demoStart = bytes + kHeaderBytes + keyframeBytes;
    // The demo is read before the keyframe because the keyframe's frame is checked against the
    // demo's frame count.
    if (!ReadDemo(demoStart, demoBytes, out.demo, demoError)) {
        return FailState(error, StateErrorKind::kBadDemo, "its demo: %s", demoError.message);
    }
    if (!CheckDemo(out, error)) return false;

    // A second reader over the keyframe bytes alone, starting at 0, where the frame number comes
    // first.
    ByteReader keyframe = {bytes + kHeaderBytes, keyframeBytes, 0, false};
    out.keyframeFrame = keyframe.Get32();
    if (keyframe.overrun) {
        return FailState(error, StateErrorKind::kBadKeyframe, "the keyframe holds no frame");
    }
    // With 240 demo frames, the keyframe must be of frame 239. The 64-bit addition keeps a frame
    // of 0xFFFFFFFF from wrapping to 0.
    if (out.keyframeFrame + uint64_t{1} != out.demo.frames.size()) {
        return FailState(error, StateErrorKind::kBadKeyframe,
                         "the keyframe is of frame %u, not of the frame before the last (%zu)",
                         out.keyframeFrame, out.demo.frames.size() - 1);
    }
    // For a state saved by another version, this returns true with keyframeRead false. Those
    // keyframe bytes are never parsed beyond their frame number.
    if (out.gameVersionMajor != reader.major || out.gameVersionMinor != reader.minor) return true;
    return ReadKeyframe(keyframe, out, error);
}

bool EncodeState(const SavedState& state, std::vector<uint8_t>& bytes, StateError& error) {
    // On every failure below, bytes is left empty, since nothing is written before the demo has
    // encoded.
    bytes.clear();
    if (!state.keyframeRead) {
        return FailState(error, StateErrorKind::kCannotWrite, "a state without its keyframe");
    }
    // The demo is encoded first because its length goes into the header before the keyframe is
    // written.
    std::vector<uint8_t> demo;
    DemoError demoError = {};
    if (!EncodeDemo(state.demo, demo, demoError)) {
        return FailState(error, StateErrorKind::kBadDemo, "its demo: %s", demoError.message);
    }
    for (uint8_t byte : kMagic)
        Put8(bytes, byte);
    // This always writes the newest format version, whatever state.formatVersion holds.
    Put16(bytes, kStateFormatVersion);
    Put16(bytes, state.gameVersionMajor);
    Put16(bytes, state.gameVersionMinor);
    Put64(bytes, 0);  // the checksum, once the rest is known
    Put32(bytes, 0);  // the keyframe's bytes
    Put32(bytes, static_cast<uint32_t>(demo.size()));
    // Masked, so the file passes the reader's unknown-assists check.
    Put8(bytes, static_cast<uint8_t>(state.assists & kAssistsKnown));
    WriteKeyframe(bytes, state.keyframeFrame, state.keyframe);
    // The demo is not yet appended, so everything past the 27 header bytes is the keyframe. Its
    // length goes into the field at byte 18.
    Patch32(bytes, kChecksummedFrom, static_cast<uint32_t>(bytes.size() - kHeaderBytes));
    bytes.insert(bytes.end(), demo.begin(), demo.end());
    // The checksum is computed last, once both lengths are in place, and written least significant
    // byte first over the 8 zero bytes at offset 10.
    const uint64_t checksum = FnvAddBytes(kFnvOffsetBasis, bytes.data() + kChecksummedFrom,
                                          bytes.size() - kChecksummedFrom);
    for (int i = 0; i < 8; ++i)
        bytes[kChecksumOffset + static_cast<size_t>(i)] = static_cast<uint8_t>(checksum >> (8 * i));
    return true;
}
