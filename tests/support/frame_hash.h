// The hash that pins a run of pictures: FNV-1a over the colour bytes of the page on
// display after each frame. Shared by the golden flight and the replay tests.
#pragma once

#include <cstdint>

#include "frame/frame.h"
#include "game/game.h"
#include "platform/headless/headless.h"
#include "platform/page_hash.h"
#include "platform/platform.h"

namespace frame_hash {

// Folds the colour bytes of one of the headless backend's pages into the hash.
inline uint64_t AddPage(uint64_t hash, int page) {
    return FnvAddPage(hash, headless::Page(page));
}

// Runs frames of a started game, setting each frame's inputs first, and hashes the
// page on display after every frame.
inline uint64_t RunAndHashShownPages(GameState& game, int frames, void (*setInputs)(int frame)) {
    uint64_t hash = kFnvOffsetBasis;
    for (int frame = 0; frame < frames; ++frame) {
        setInputs(frame);
        RunFrame(game);
        hash = AddPage(hash, game.shownPage);
    }
    return hash;
}

}  // namespace frame_hash
