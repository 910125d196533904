// The quick slot as a file, for the window and the headless backend: the
// saveFile setting, else quick.state in the folder of what the game keeps
// ($XDG_DATA_HOME/rotorfire, else ~/.local/share/rotorfire; on Windows
// %LOCALAPPDATA%\Rotorfire), else quick.state in the working folder.
#include "platform/backend.h"
#include "platform/file_bytes.h"
#include "platform/system.h"

namespace {

constexpr size_t kMostSlotBytes = size_t{64} << 20;  // far above any state a flight makes

std::string SlotPath() {
    if (!Settings().saveFile.empty()) return Settings().saveFile;
    const std::string folder = os::FolderOf(os::UserFolder::Data);
    return folder.empty() ? "quick.state" : os::Join(folder, "quick.state");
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
