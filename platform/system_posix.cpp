// The operating system's services on Linux and other POSIX systems (system.h).
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/system.h"

namespace os {

namespace {

// An environment variable that names an absolute folder, "" otherwise.
std::string AbsoluteFolderFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // Only a value starting with '/' counts; an unset or relative one gives "".
    return value != nullptr && value[0] == '/' ? value : "";
}

std::string Home() {
    const char* home = std::getenv("HOME");
    return home != nullptr ? home : "";
}

// Tries XDG_PICTURES_DIR if it names an existing folder; only when that variable is unset, the
// Pictures entry of user-dirs.dirs under the config folder; then ~/Pictures; otherwise "".
std::string Pictures() {
    const char* named = std::getenv("XDG_PICTURES_DIR");
    if (named != nullptr && IsFolder(named)) return named;
    const std::string home = Home();
    if (named == nullptr) {
        std::string config = AbsoluteFolderFromEnvironment("XDG_CONFIG_HOME");
        if (config.empty()) config = home + "/.config";
        if (FILE* file = std::fopen((config + "/user-dirs.dirs").c_str(), "r")) {
            char text[8192];
            // At most 8192 bytes are read; the view spans only those bytes, so no terminator is
            // needed.
            const size_t read = std::fread(text, 1, sizeof(text), file);
            std::fclose(file);
            const std::string folder = UserDirsPictures(std::string_view(text, read), home);
            if (IsFolder(folder)) return folder;
        }
    }
    if (!home.empty() && IsFolder(home + "/Pictures")) return home + "/Pictures";
    return "";
}

// $VARIABLE/rotorfire, else ~/FALLBACK/rotorfire.
std::string GameFolder(const char* variable, const char* fallback) {
    // Example: XDG_DATA_HOME=/d gives /d/rotorfire; with it unset and HOME=/h, the result is
    // /h/.local/share/rotorfire.
    const std::string folder = AbsoluteFolderFromEnvironment(variable);
    if (!folder.empty()) return folder + "/rotorfire";
    const std::string home = Home();
    return home.empty() ? "" : home + "/" + fallback + "/rotorfire";
}

}  // namespace

FILE* Open(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);  // glibc knows "x"
}

bool FlushToDisk(FILE* file) {
    // fflush hands the C library's buffer to the kernel before fsync forces it to disk; fsync is
    // skipped once fflush fails.
    return std::fflush(file) == 0 && fsync(fileno(file)) == 0;
}

bool Replace(const std::string& from, const std::string& to, std::string& error) {
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    error = std::strerror(errno);
    return false;
}

std::string UsualFolderOf(UserFolder folder) {
    switch (folder) {
        case UserFolder::Config:
            return GameFolder("XDG_CONFIG_HOME", ".config");
        case UserFolder::Data:
            return GameFolder("XDG_DATA_HOME", ".local/share");
        case UserFolder::Pictures:
            return Pictures();
    }
    return "";
}

std::string ExecutableFolder() {
    std::error_code ignored;
    const std::filesystem::path executable =
        std::filesystem::read_symlink("/proc/self/exe", ignored);
    return executable.empty() ? "" : executable.parent_path().string();
}

int64_t ProcessId() {
    return static_cast<int64_t>(getpid());
}

bool ProcessRuns(int64_t id) {
    // Non-positive ids are refused: kill with 0 or a negative id signals process groups, not one
    // process.
    if (id <= 0 || id > INT32_MAX) return false;
    // Signal 0 only tests existence; EPERM means the process exists but may not be signalled by
    // this one.
    return kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
}

std::tm LocalTime(std::time_t time) {
    std::tm local = {};
    localtime_r(&time, &local);
    return local;
}

int SetStandardErrorAside() {
    // Flushing first sends buffered text to the real stream rather than /dev/null; the returned
    // duplicate is what RestoreStandardError puts back, and -1 leaves stderr untouched.
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int nothing = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved < 0 || nothing < 0 || dup2(nothing, STDERR_FILENO) < 0) {
        if (nothing >= 0) close(nothing);
        if (saved >= 0) close(saved);
        return -1;
    }
    close(nothing);
    return saved;
}

void RestoreStandardError(int saved) {
    // A -1 from a failed SetStandardErrorAside makes this a no-op.
    if (saved < 0) return;
    dup2(saved, STDERR_FILENO);
    close(saved);
}

void ConnectStandardStreams() {}

std::vector<std::string> Arguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

}  // namespace os
