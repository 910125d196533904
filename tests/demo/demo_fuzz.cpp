// Fuzzer for the demo reader: arbitrary bytes go to ReadDemo, which must not crash,
// hang or allocate without bound, and must explain a refusal in one line. A demo it
// accepts is encoded again the way the writer writes and read back: the frames,
// checkpoints and header must come back the same, and encoding that copy must give
// the very same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "demo/demo_format.h"

namespace {

// Names the broken rule, then stops so that libFuzzer keeps the input.
[[noreturn]] void Fail(const char* what, const char* detail = "") {
    std::fprintf(stderr, "demo fuzzer: %s %s\n", what, detail);
    __builtin_trap();
}

void CheckMessage(const DemoError& error) {
    const size_t length = std::strlen(error.message);
    if (error.kind == DemoErrorKind::kNone) Fail("a refusal without a kind:", error.message);
    if (length == 0) Fail("a refusal without a message");
    if (std::strchr(error.message, '\n') != nullptr) Fail("a message of two lines:", error.message);
    if (error.message[0] >= 'A' && error.message[0] <= 'Z')
        Fail("a message starting upper case:", error.message);
    if (error.message[length - 1] == '.') Fail("a message ending in a period:", error.message);
}

bool SameDemo(const Demo& a, const Demo& b) {
    return a.header == b.header && a.frames == b.frames && a.checkpoints == b.checkpoints &&
           a.cutShort == b.cutShort;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Demo demo;
    DemoError error;
    if (!ReadDemo(data, size, demo, error)) {
        CheckMessage(error);
        return 0;
    }
    if (demo.header.frameCount != demo.frames.size() ||
        demo.header.checkpointCount != demo.checkpoints.size()) {
        Fail("the header's counts disagree with what was read");
    }

    std::vector<uint8_t> encoded;
    if (!EncodeDemo(demo, encoded, error)) Fail("a demo read back does not encode:", error.message);
    Demo again;
    if (!ReadDemo(encoded.data(), encoded.size(), again, error)) {
        Fail("an encoded demo does not read back:", error.message);
    }
    if (!SameDemo(demo, again)) Fail("the round trip changed the demo");

    std::vector<uint8_t> encodedAgain;
    if (!EncodeDemo(again, encodedAgain, error)) Fail("the copy does not encode:", error.message);
    if (encodedAgain != encoded) Fail("encoding the same demo twice gave different bytes");
    return 0;
}
