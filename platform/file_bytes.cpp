#include "platform/file_bytes.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// The system's reason for errno, lower case first to sit inside a message.
std::string Reason(int number) {
    std::string reason = std::strerror(number);
    if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z') reason[0] += 'a' - 'A';
    return reason;
}

}  // namespace

bool ReadFileBytes(const std::string& path, size_t mostBytes, std::vector<uint8_t>& bytes,
                   std::string& error) {
    bytes.clear();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = "cannot open the file (" + Reason(errno) + ")";
        return false;
    }
    uint8_t chunk[1 << 16];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        if (bytes.size() + got > mostBytes) {
            std::fclose(file);
            bytes.clear();
            error = "the file is over " + std::to_string(mostBytes >> 20) + " MiB";
            return false;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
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
    namespace fs = std::filesystem;
    std::error_code failure;
    const fs::path target(path);
    if (createFolders && target.has_parent_path()) {
        fs::create_directories(target.parent_path(), failure);
        if (failure) {
            error = "cannot create " + target.parent_path().string() + " (" +
                    Reason(failure.value()) + ")";
            return false;
        }
    }
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot create " + temporary + " (" + Reason(errno) + ")";
        return false;
    }
    bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    int writeError = written ? 0 : errno;
    if (std::fflush(file) != 0 && written) written = false, writeError = errno;
    if (written && ::fsync(::fileno(file)) != 0) written = false, writeError = errno;
    if (std::fclose(file) != 0 && written) written = false, writeError = errno;
    if (written && std::rename(temporary.c_str(), path.c_str()) != 0) {
        written = false;
        writeError = errno;
    }
    if (!written) {
        std::remove(temporary.c_str());
        error = "cannot write " + path + " (" + Reason(writeError) + ")";
        return false;
    }
    return true;
}
