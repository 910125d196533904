// FNV-1a, the hash that pins pictures: a demo's checkpoints, the tests' replays
// and the headless backend's record of what it showed all take it the same way.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

constexpr uint64_t kFnvOffsetBasis = 1469598103934665603ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

inline uint64_t FnvAddBytes(uint64_t hash, const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i)
        hash = (hash ^ bytes[i]) * kFnvPrime;
    return hash;
}

// Folds the 320x200 colour bytes of a page, row by row, into the running hash.
inline uint64_t FnvAddPage(uint64_t hash, const uint8_t* page) {
    return FnvAddBytes(hash, page, static_cast<size_t>(kScreenWidth) * kScreenHeight);
}
