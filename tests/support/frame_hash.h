// The hash that pins a run of pictures: FNV-1a over the colour bytes of the page on
// display after each frame. Shared by the golden flight and the replay tests.
#pragma once

#include <cstdint>

#include "game/game.h"
#include "platform/headless.h"
#include "platform/platform.h"

namespace frame_hash {

constexpr uint64_t kOffsetBasis = 1469598103934665603ull;
constexpr uint64_t kPrime = 1099511628211ull;

// Folds the 320x200 colour bytes of a page, row by row, into the running hash.
inline uint64_t AddPage(uint64_t hash, int page) {
    const uint8_t* bytes = headless::Page(page);
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i)
        hash = (hash ^ bytes[i]) * kPrime;
    return hash;
}

// Runs frames of a started game, setting each frame's inputs first, and hashes the
// page on display after every frame.
inline uint64_t RunAndHashShownPages(GameState& game, int frames, void (*setInputs)(int frame)) {
    uint64_t hash = kOffsetBasis;
    for (int frame = 0; frame < frames; ++frame) {
        setInputs(frame);
        RunFrame(game);
        hash = AddPage(hash, game.shownPage);
    }
    return hash;
}

}  // namespace frame_hash
