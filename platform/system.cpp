// The parts of the operating system's services that read the same on Linux and
// Windows (system.h); the rest is in system_posix.cpp and system_windows.cpp.
#include "platform/system.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

namespace os {

// Copies the system's text cut to size bytes with its terminating null, then lowers the first
// letter only when it is an ASCII capital, so "No such file or directory" reads "no such file or
// directory". A size of 0 leaves text untouched.
void ErrorReason(int number, char* text, size_t size) {
    if (size == 0) return;
    std::snprintf(text, size, "%s", std::strerror(number));
    if (text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
}

namespace fs = std::filesystem;

// The bytes are reinterpreted as char8_t so that the path takes them as UTF-8 rather than in the
// narrow locale's encoding.
std::filesystem::path PathOf(std::string_view utf8) {
    return fs::path(std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string Utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

std::string Join(std::string_view folder, std::string_view name) {
    return Utf8Of(PathOf(folder) / PathOf(name));
}

bool Exists(const std::string& path) {
    std::error_code ignored;
    // symlink_status makes a dangling link count as present. Any error reads as absent, and so
    // does an empty name.
    return !path.empty() && fs::exists(fs::symlink_status(PathOf(path), ignored));
}

bool IsFolder(const std::string& path) {
    std::error_code ignored;
    return !path.empty() && fs::is_directory(PathOf(path), ignored);
}

bool MakeFolders(const std::string& folder, std::string& error) {
    std::error_code code;
    fs::create_directories(PathOf(folder), code);
    if (!code) return true;
    error = code.message();
    return false;
}

bool Remove(const std::string& path) {
    std::error_code ignored;
    return fs::remove(PathOf(path), ignored);
}

// Makes the folders, creates a fresh temporary name, writes and flushes it to disk, closes it,
// then renames it over path. On any failure after creation the temporary file is removed, so only
// path's old or new whole contents remain.
bool WriteAtomically(const std::string& path, std::string_view bytes, std::string& error) {
    const fs::path parent = PathOf(path).parent_path();
    if (!parent.empty() && !MakeFolders(Utf8Of(parent), error)) return false;
    // A new name beside the file, as mkstemp makes one: six random letters, created
    // only when free.
    static std::minstd_rand random(
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string temporary;
    FILE* file = nullptr;
    // At most 100 names are tried. A failure other than a taken name stops at once; after 100
    // taken names errno still reads EEXIST.
    for (int attempt = 0; attempt < 100 && file == nullptr; ++attempt) {
        temporary = path + ".";
        for (int i = 0; i < 6; ++i)
            temporary += kLetters[random() % (sizeof(kLetters) - 1)];
        file = Open(temporary, "wbx");
        if (file == nullptr && errno != EEXIST) break;
    }
    if (file == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    // FlushToDisk runs only when the whole write succeeded.
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && FlushToDisk(file);
    if (!ok) error = std::strerror(errno);
    // The file is closed in every case, but a close error replaces the message only when nothing
    // failed before, so the first error is the one reported.
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        error = std::strerror(errno);
    }
    if (ok) ok = Replace(temporary, path, error);
    if (!ok) Remove(temporary);
    return ok;
}

std::string FolderOf(UserFolder folder) {
    if (PortableMode()) return Join(ExecutableFolder(), "data");
    return UsualFolderOf(folder);
}

bool PortableMode() {
    // Decided once, on the first call; a portable.txt made or removed later changes nothing.
    static const bool portable = [] {
        const std::string folder = ExecutableFolder();
        return !folder.empty() && Exists(Join(folder, "portable.txt"));
    }();
    return portable;
}

std::string UserDirsPictures(std::string_view text, std::string_view home) {
    constexpr std::string_view kName = "XDG_PICTURES_DIR=\"";
    std::string found;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        // Leading spaces and tabs are stripped; a line must begin with the quoted name and hold
        // more after it.
        if (line.size() <= kName.size() || line.substr(0, kName.size()) != kName) continue;
        std::string_view value = line.substr(kName.size());
        const size_t close = value.find('"');
        // With no closing quote the value is empty and ignored.
        value = close == std::string_view::npos ? std::string_view() : value.substr(0, close);
        // The last line that names it counts, as for the shell that sources the file.
        if (value.size() > 6 && value.substr(0, 6) == "$HOME/" && !home.empty()) {
            // For example "$HOME/Bilder" with home "/home/ana" gives "/home/ana/Bilder". A bare
            // "$HOME/" and relative values are skipped.
            found = std::string(home) + "/" + std::string(value.substr(6));
        } else if (!value.empty() && value.front() == '/') {
            found = std::string(value);
        }
    }
    return found;
}

}  // namespace os
