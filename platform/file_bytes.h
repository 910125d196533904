// Whole files as bytes: read at once with a size limit, written atomically (a
// temporary file beside the target, then a rename), so that a file is never left
// half-written. For the quick slot and the state files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// False, with one line in error (lower case first, no file name), when the file
// cannot be read or holds more than mostBytes.
bool ReadFileBytes(const std::string& path, size_t mostBytes, std::vector<uint8_t>& bytes,
                   std::string& error);

// Creates the folders on the way when asked. False, with one line in error, when
// the file cannot be written; an older file of that name is then left as it was.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         bool createFolders, std::string& error);
