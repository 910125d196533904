// The window's settings: a file, written whole to a new file and renamed over the
// old one (the system layer's WriteAtomically), by UTF-8 names on every system.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/system.h"
#include "settings/settings_place.h"

std::string UsualSettingsPlace() {
    const std::string folder = os::FolderOf(os::UserFolder::Config);
    return folder.empty() ? "" : os::Join(folder, "settings.toml");
}

namespace {

constexpr size_t kMostBytes = 1 << 20;  // a settings file is a few kilobytes

// False, with errno set, for a file that exists but cannot be read.
bool ReadWhole(const std::string& path, std::string& text, bool& missing) {
    missing = false;
    FILE* file = os::Open(path, "rb");
    if (file == nullptr) {
        missing = errno == ENOENT;
        return missing;
    }
    char chunk[4096];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0) {
        text.append(chunk, got);
        if (text.size() > kMostBytes) {
            std::fclose(file);
            errno = EFBIG;
            return false;
        }
    }
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    errno = error;
    return !failed;
}

}  // namespace

bool ReadSettingsPlace(const std::string& place, std::string& text, bool& missing,
                       std::string& error) {
    if (ReadWhole(place, text, missing)) return true;
    error = std::strerror(errno);
    return false;
}

bool WriteSettingsPlace(const std::string& place, const std::string& text, std::string& error) {
    return os::WriteAtomically(place, text, error);
}
