// Fuzzer for the state file reader: arbitrary bytes go to ReadState, which must not
// crash, hang or allocate without bound, and must explain a refusal in one line.
// Inputs whose first byte is odd get a checksum that adds up, so that the fuzzer
// reaches past it into the keyframe and the demo. A state it accepts is encoded
// again and read back: it must come back the same, byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/page_hash.h"
#include "timeline/state_file.h"

namespace {

constexpr GameVersion kReader = {1, 1};
constexpr size_t kChecksumOffset = 10;
constexpr size_t kChecksummedFrom = 18;

// Names the broken rule, then stops so that libFuzzer keeps the input.
[[noreturn]] void Fail(const char* what, const char* detail = "") {
    std::fprintf(stderr, "state fuzzer: %s %s\n", what, detail);
    __builtin_trap();
}

void CheckMessage(const StateError& error) {
    const size_t length = std::strlen(error.message);
    if (error.kind == StateErrorKind::kNone) Fail("a refusal without a kind:", error.message);
    if (length == 0) Fail("a refusal without a message");
    if (std::strchr(error.message, '\n') != nullptr) Fail("a message of two lines:", error.message);
    if (error.message[0] >= 'A' && error.message[0] <= 'Z') {
        Fail("a message starting upper case:", error.message);
    }
    if (error.message[length - 1] == '.') Fail("a message ending in a period:", error.message);
}

SavedState state, again;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    if (size > kChecksummedFrom && (data[0] & 1) != 0) {
        bytes[0] = 'R';  // the magic's first byte, which the odd byte stood for
        const uint64_t checksum = FnvAddBytes(kFnvOffsetBasis, bytes.data() + kChecksummedFrom,
                                              bytes.size() - kChecksummedFrom);
        for (size_t i = 0; i < 8; ++i)
            bytes[kChecksumOffset + i] = static_cast<uint8_t>(checksum >> (8 * i));
    }
    StateError error = {};
    if (!ReadState(bytes.data(), bytes.size(), kReader, state, error)) {
        CheckMessage(error);
        return 0;
    }
    if (state.keyframeFrame + size_t{1} != state.demo.frames.size()) {
        Fail("a keyframe not of the frame before the last");
    }
    if (!state.keyframeRead) return 0;  // another version's: replayed, never re-encoded
    std::vector<uint8_t> encoded;
    if (!EncodeState(state, encoded, error))
        Fail("a state read back does not encode:", error.message);
    if (!ReadState(encoded.data(), encoded.size(), kReader, again, error)) {
        Fail("an encoded state does not read back:", error.message);
    }
    std::vector<uint8_t> encodedAgain;
    if (!EncodeState(again, encodedAgain, error)) Fail("the copy does not encode:", error.message);
    if (encodedAgain != encoded) Fail("encoding the same state twice gave different bytes");
    return 0;
}
