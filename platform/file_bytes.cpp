/*
 * Reads a whole file into bytes in 64 KiB chunks, refusing it once the total would pass mostBytes,
 * and writes bytes through os::WriteAtomically after an optional check that the parent folder
 * exists. Both return false with a lower-case reason in error.
 */
#include "platform/file_bytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "platform/system.h"

namespace {

// The system's reason for errno, lower case first to sit inside a message.
std::string Reason(int number) {
    char text[128];
    os::ErrorReason(number, text, sizeof text);
    return text;
}

}  // namespace

bool ReadFileBytes(const std::string& path, size_t mostBytes, std::vector<uint8_t>& bytes,
                   std::string& error) {
    bytes.clear();
    FILE* file = os::Open(path, "rb");
    if (file == nullptr) {
        error = "cannot open the file (" + Reason(errno) + ")";
        return false;
    }
    uint8_t chunk[1 << 16];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        // Checked before appending, so bytes never grows past mostBytes; a file of exactly
        // mostBytes passes.
        if (bytes.size() + got > mostBytes) {
            std::fclose(file);
            bytes.clear();
            // The shift rounds down: a 1.5 MiB limit reads as 1 MiB.
            error = "the file is over " + std::to_string(mostBytes >> 20) + " MiB";
            return false;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    // errno is taken before fclose, which could change it.
    const int readError = std::ferror(file) ? errno : 0;
    std::fclose(file);
    if (readError != 0) {
        bytes.clear();
        error = "cannot read the file (" + Reason(readError) + ")";
        return false;
    }
    return true;
}

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         bool createFolders, std::string& error) {
    const std::filesystem::path parent = os::PathOf(path).parent_path();
    // A bare file name has an empty parent and skips this check.
    if (!createFolders && !parent.empty() && !os::IsFolder(os::Utf8Of(parent))) {
        error = "cannot write " + path + " (" + Reason(ENOENT) + ")";
        return false;
    }
    std::string reason;
    if (!os::WriteAtomically(
            path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
            reason)) {
        // Lowers an ASCII capital only, so "Access denied" becomes "access denied" mid-message.
        if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z') reason[0] += 'a' - 'A';
        error = "cannot write " + path + " (" + reason + ")";
        return false;
    }
    return true;
}
