// The quick slot as a file, for the window and the headless backend: the
// saveFile setting, else $XDG_DATA_HOME/rotorfire/quick.state, else
// ~/.local/share/rotorfire/quick.state, else quick.state in the working folder.
#include <cstdlib>

#include "platform/backend.h"
#include "platform/file_bytes.h"

namespace {

constexpr size_t kMostSlotBytes = size_t{64} << 20;  // far above any state a flight makes

std::string SlotPath() {
    if (!Settings().saveFile.empty()) return Settings().saveFile;
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/') return std::string(data) + "/rotorfire/quick.state";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return std::string(home) + "/.local/share/rotorfire/quick.state";
    }
    return "quick.state";
}

}  // namespace

namespace backend {

bool ReadQuickSlot(std::vector<uint8_t>& bytes, std::string& error) {
    std::string reason;
    if (ReadFileBytes(SlotPath(), kMostSlotBytes, bytes, reason)) return true;
    error = SlotPath() + ": " + reason;
    return false;
}

bool WriteQuickSlot(const std::vector<uint8_t>& bytes, std::string& error) {
    return WriteFileAtomically(SlotPath(), bytes, Settings().saveFile.empty(), error);
}

std::string QuickSlotName() {
    return SlotPath();
}

}  // namespace backend
