// Fuzzer for the settings reader: arbitrary bytes as a settings file must never
// crash or hang it, every line of its report must be one line naming the file,
// and whatever it reads must come back the same through the writer: the text
// written from it reads back without a word and to the very same settings.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "settings/settings_text.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail = "") {
    std::fprintf(stderr, "settings fuzzer: %s %s\n", what, detail.c_str());
    __builtin_trap();
}

constexpr std::string_view kFile = "settings.toml";

bool Same(const PlayerSettings& a, const PlayerSettings& b) {
    const SessionSettings& x = a.session;
    const SessionSettings& y = b.session;
    if (x.windowWidth != y.windowWidth || x.windowHeight != y.windowHeight ||
        x.fullscreen != y.fullscreen || x.volume != y.volume || x.mute != y.mute ||
        x.mouseSensitivity != y.mouseSensitivity || x.invertPitch != y.invertPitch ||
        x.classicKeys != y.classicKeys || x.classicMouse != y.classicMouse ||
        x.padDeadZone != y.padDeadZone || x.language != y.language || a.scale != b.scale ||
        a.serverUrl != b.serverUrl || a.playerName != b.playerName ||
        a.keepFlights != b.keepFlights) {
        return false;
    }
    for (int row = 0; row < kBindingRowCount; ++row) {
        for (int place = 0; place < input::kKeysPerBinding; ++place) {
            if (BindingKeys(a.bindings, row)[place] != BindingKeys(b.bindings, row)[place]) {
                return false;
            }
        }
    }
    for (int button = 0; button < input::kPadButtonCount; ++button) {
        if (PadBindingRow(a.bindings.pad[button]) != PadBindingRow(b.bindings.pad[button])) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    PlayerSettings read;
    SettingsReport report;
    ReadSettingsText(text, kFile, read, report);
    for (const std::string& line : report.lines) {
        if (line.rfind(std::string(kFile) + ":", 0) != 0) Fail("a line without the file:", line);
        if (line.find('\n') != std::string::npos) Fail("a line of two lines:", line);
    }
    if (report.unreadable) {
        if (report.lines.size() != 1) Fail("an unreadable file said more than one line");
        return 0;
    }
    const std::string written = WriteSettingsText(read, text);
    PlayerSettings again;
    SettingsReport quiet;
    ReadSettingsText(written, kFile, again, quiet);
    if (quiet.unreadable) Fail("what was written does not read:", written);
    if (!Same(read, again)) Fail("what was written reads back otherwise:", written);
    return 0;
}
