// The window's settings: a file, written whole to a temporary file and renamed
// over the old one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "settings/settings_place.h"

std::string UsualSettingsPlace() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/')
        return std::string(config) + "/rotorfire/settings.toml";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return std::string(home) + "/.config/rotorfire/settings.toml";
    return {};
}

namespace {

constexpr size_t kMostBytes = 1 << 20;  // a settings file is a few kilobytes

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

bool ReadSettingsPlace(const std::string& place, std::string& text, bool& missing,
                       std::string& error) {
    if (ReadWhole(place, text, missing)) return true;
    error = std::strerror(errno);
    return false;
}

bool WriteSettingsPlace(const std::string& place, const std::string& text, std::string& error) {
    return WriteAtomically(place, text, error);
}
