// The window's settings file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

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
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/')
        return std::string(config) + "/rotorfire/settings.toml";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return std::string(home) + "/.config/rotorfire/settings.toml";
    return {};
}

// False, with errno set, for a file that exists but cannot be read.
bool ReadWhole(const std::string& path, std::string& text, bool& missing) {
    missing = false;
    FILE* file = std::fopen(path.c_str(), "rb");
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

// Every folder above the file, as mkdir -p would.
bool MakeFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// The whole text to a new file beside the old, then renamed over it: a reader
// sees the old file or the new one, never half of one.
bool WriteAtomically(const std::string& path, const std::string& text, std::string& error) {
    if (!MakeFolders(path)) {
        error = std::strerror(errno);
        return false;
    }
    std::string temporary = path + ".XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) {
        error = std::strerror(errno);
        return false;
    }
    // mkstemp makes the file private; a settings file is as readable as any other.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
    size_t done = 0;
    bool ok = true;
    while (ok && done < text.size()) {
        const ssize_t wrote = write(descriptor, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        ok = wrote > 0;
        if (ok) done += static_cast<size_t>(wrote);
    }
    ok = ok && fsync(descriptor) == 0;
    if (!ok) error = std::strerror(errno);
    if (close(descriptor) != 0 && ok) {
        ok = false;
        error = std::strerror(errno);
    }
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        error = std::strerror(errno);
    }
    if (!ok) unlink(temporary.c_str());
    return ok;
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
    if (!WriteAtomically(store.path, text, error)) {
        Say(store.path + ": settings not saved (" + error + ")");
        return;
    }
    store.original = text;
    store.written = text;
}

const std::string& StoredSettingsPath() {
    return store.path;
}
