// The browser build plays demos (?demo=URL) through the same player as the window,
// whose file holds the GIF export too. A page has no files to write a GIF to, so
// there the export always fails, and nothing in the page asks for it.
#include "frontend/gif_writer.h"

bool OpenGif(GifWriter& gif, const std::string&, int) {
    gif.failed = true;
    gif.error = "the browser build writes no GIF files";
    return false;
}

void AddGifFrame(GifWriter&, const uint8_t*, int) {}

bool CloseGif(GifWriter& gif) {
    return !gif.failed;
}
