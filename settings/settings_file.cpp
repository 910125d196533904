// The window's settings file.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/system.h"
#include "settings/settings_store.h"
#include "settings/settings_text.h"

namespace {

constexpr size_t kMostBytes = 1 << 20;  // a settings file is a few kilobytes

struct Store {
    std::string path;
    PlayerSettings settings;
    std::string original;   // the file's text as read or last written
    std::string written;    // what the settings came to then, as text
    bool writable = false;  // a file was named, and could be read or was missing
};

Store store;

void Say(const std::string& line) {
    std::fprintf(stderr, "rotorfire: %s\n", line.c_str());
}

std::string UsualPath() {
    const std::string folder = os::FolderOf(os::UserFolder::Config);
    return folder.empty() ? "" : os::Join(folder, "settings.toml");
}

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

void LoadStoredSettings(const std::string& path) {
    store = Store{};
    store.path = path.empty() ? UsualPath() : path;
    if (store.path.empty()) return;
    std::string text;
    bool missing = false;
    if (!ReadWhole(store.path, text, missing)) {
        Say(store.path + ": cannot be read (" + std::strerror(errno) +
            "); the defaults apply and the file is left as it is");
        return;
    }
    if (missing) {
        store.written = WriteSettingsText(store.settings, "");
        store.writable = true;
        return;
    }
    SettingsReport report;
    PlayerSettings read = DefaultPlayerSettings();
    ReadSettingsText(text, store.path, read, report);
    for (const std::string& line : report.lines)
        Say(line);
    if (report.unreadable) return;
    store.writable = true;
    store.settings = read;
    store.original = text;
    store.written = WriteSettingsText(store.settings, store.original);
}

PlayerSettings& StoredSettings() {
    return store.settings;
}

void SaveStoredSettings() {
    if (!store.writable) return;
    const std::string text = WriteSettingsText(store.settings, store.original);
    if (text == store.written) return;
    std::string error;
    if (!os::WriteAtomically(store.path, text, error)) {
        Say(store.path + ": settings not saved (" + error + ")");
        return;
    }
    store.original = text;
    store.written = text;
}

const std::string& StoredSettingsPath() {
    return store.path;
}
