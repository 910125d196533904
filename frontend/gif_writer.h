// Animated GIFs of the game's pictures with giflib: 20 frames a second, each
// frame storing only the rectangle that changed, with the pixels that did not
// change inside it see-through, so a minute of flight stays small.
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/platform.h"

constexpr int kGifCentisecondsPerFrame = 5;  // 20 frames a second

struct GifWriter {
    GifFileType* file;
    FILE* out;                                      // what giflib writes to
    int scale;                                      // 1: 320x200, 2: 640x400
    uint8_t written[kScreenWidth * kScreenHeight];  // the picture so far
    uint8_t pending[kScreenWidth * kScreenHeight];  // the next frame, not yet written
    bool hasPending;
    int pendingDelay;  // centiseconds
    uint32_t framesWritten;
    bool failed;
    std::string error;
};

// Creates the file; false with the reason in error.
bool OpenGif(GifWriter& gif, const std::string& path, int scale);

// Adds a picture shown for the given time; a picture equal to the one before
// only lengthens it.
void AddGifFrame(GifWriter& gif, const uint8_t* page, int centiseconds);

// Writes what is pending and closes; false with the reason in error.
bool CloseGif(GifWriter& gif);
