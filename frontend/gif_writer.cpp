/*
 * Writes an animated GIF of the game's 8-bit palette pages through giflib. OpenGif writes the
 * header, the game's whole palette and a looping extension. AddGifFrame holds each page in pending
 * and writes the held one only when a different page arrives. CloseGif writes the last held page
 * and closes giflib and the file. The written buffer keeps the picture as a viewer sees it, so
 * each later frame stores only the box that changed, with unchanged pixels as the transparent
 * index kUnchanged; once failed is set no further frame is written, and error keeps the first
 * reason.
 */
#include "frontend/gif_writer.h"

#include <cerrno>
#include <cstring>

#include "platform/system.h"

namespace {

// The game never draws colour 255, so it can stand for "as before".
constexpr uint8_t kUnchanged = 255;

// A rectangle in unscaled screen pixels; a box whose right is not beyond its left holds nothing.
struct Box {
    int left, top, right, bottom;  // right and bottom excluded
};

// Keeps only the first failure, so error names what went wrong first; the code is giflib's, put
// into words by GifErrorString.
void Fail(GifWriter& gif, const char* what, int code) {
    if (gif.failed) return;
    gif.failed = true;
    gif.error = std::string(what) + ": " + GifErrorString(code);
}

// The smallest box holding every pixel that differs; empty when none does.
Box ChangedBox(const uint8_t* before, const uint8_t* after) {
    // Starts inside out (left at the width, right at 0) so the first differing pixel sets all four
    // sides; if no pixel differs, right stays 0 and the box is empty. Example: only pixel (5,3)
    // differs, giving {5, 3, 6, 4}.
    Box box = {kScreenWidth, kScreenHeight, 0, 0};
    for (int y = 0; y < kScreenHeight; ++y) {
        const uint8_t* a = before + y * kScreenWidth;
        const uint8_t* b = after + y * kScreenWidth;
        // A row that matches whole is skipped with one memcmp, before any pixel scan.
        if (std::memcmp(a, b, kScreenWidth) == 0) continue;
        if (y < box.top) box.top = y;
        box.bottom = y + 1;
        for (int x = 0; x < kScreenWidth; ++x) {
            if (a[x] == b[x]) continue;
            if (x < box.left) box.left = x;
            if (x + 1 > box.right) box.right = x + 1;
        }
    }
    return box;
}

// DISPOSE_DO_NOT leaves each frame on the canvas, so the next frame's see-through pixels show it.
// The delay is in centiseconds. The first frame gets no transparent colour, since nothing lies
// beneath it.
void PutControlBlock(GifWriter& gif, int delay, bool transparent) {
    GraphicsControlBlock control = {};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delay;
    control.TransparentColor = transparent ? kUnchanged : NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif.file, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_ERROR) {
        Fail(gif, "writing a frame", gif.file->Error);
    }
}

void WritePending(GifWriter& gif) {
    const bool first = gif.framesWritten == 0;
    // The first frame covers the whole screen; each later one covers only what changed since the
    // page in written.
    Box box = first ? Box{0, 0, kScreenWidth, kScreenHeight} : ChangedBox(gif.written, gif.pending);
    // An image needs at least one pixel, so an empty box becomes pixel (0,0). It equals what is
    // shown, so it is written as kUnchanged and the picture holds for the delay.
    if (box.right <= box.left) box = {0, 0, 1, 1};  // a pause: one unchanged pixel
    PutControlBlock(gif, gif.pendingDelay, !first);
    // Each source pixel becomes s by s output pixels, so the box's place and size are multiplied
    // by s. Example: a box from x 10 to 14 at scale 2 is written at x 20, 8 pixels wide.
    const int s = gif.scale;
    const int width = (box.right - box.left) * s;
    if (EGifPutImageDesc(gif.file, box.left * s, box.top * s, width, (box.bottom - box.top) * s,
                         false, nullptr) == GIF_ERROR) {
        Fail(gif, "writing a frame", gif.file->Error);
        return;
    }
    // OpenGif allows only scale 1 or 2, so the widest scaled row fits in 2 * kScreenWidth.
    GifPixelType row[2 * kScreenWidth];
    for (int y = box.top; y < box.bottom && !gif.failed; ++y) {
        const uint8_t* now = gif.pending + y * kScreenWidth;
        const uint8_t* was = gif.written + y * kScreenWidth;
        for (int x = box.left; x < box.right; ++x) {
            // After the first frame, a pixel equal to the one already shown becomes the
            // transparent index, so unchanged areas turn into runs of one value.
            const uint8_t pixel = !first && now[x] == was[x] ? kUnchanged : now[x];
            for (int k = 0; k < s; ++k)
                row[(x - box.left) * s + k] = pixel;
        }
        // Each scaled row is written s times, to scale it vertically.
        for (int k = 0; k < s; ++k) {
            if (EGifPutLine(gif.file, row, width) == GIF_ERROR) {
                Fail(gif, "writing a frame", gif.file->Error);
                break;
            }
        }
    }
    // written becomes the page just sent; it is the base for the next frame's box and
    // transparency.
    std::memcpy(gif.written, gif.pending, sizeof(gif.written));
    ++gif.framesWritten;
    gif.hasPending = false;
}

// Loops forever, as a picture in a web page is expected to.
void PutLoopExtension(GifWriter& gif) {
    // The 11 bytes of the name are written without the array's terminator. The sub-block 1, 0, 0
    // is a loop count of zero, which viewers take as looping without end.
    const GifByteType name[] = "NETSCAPE2.0";
    const GifByteType loop[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif.file, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif.file, 11, name) == GIF_ERROR ||
        EGifPutExtensionBlock(gif.file, 3, loop) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif.file) == GIF_ERROR) {
        Fail(gif, "writing the header", gif.file->Error);
    }
}

// giflib writes through the program's own file, opened by its UTF-8 name.
int WriteToFile(GifFileType* file, const GifByteType* bytes, int length) {
    // giflib hands back the FILE given to EGifOpen as UserData; the count of bytes written is what
    // it gets back.
    return static_cast<int>(
        std::fwrite(bytes, 1, static_cast<size_t>(length), static_cast<FILE*>(file->UserData)));
}

}  // namespace

bool OpenGif(GifWriter& gif, const std::string& path, int scale) {
    // Any scale but 2 becomes 1.
    gif.scale = scale == 2 ? 2 : 1;
    gif.hasPending = false;
    gif.framesWritten = 0;
    gif.failed = false;
    // Opened here rather than by giflib, which would make the file private to its owner.
    gif.out = os::Open(path, "wb");
    if (gif.out == nullptr) {
        gif.failed = true;
        gif.error = std::string("cannot create it: ") + std::strerror(errno);
        return false;
    }
    int error = 0;
    gif.file = EGifOpen(gif.out, WriteToFile, &error);
    if (gif.file == nullptr) {
        std::fclose(gif.out);
        gif.out = nullptr;
        Fail(gif, "cannot create it", error);
        return false;
    }
    // true asks giflib for the GIF89 version, which the control blocks and the application
    // extension need.
    EGifSetGifVersion(gif.file, true);
    GifColorType colours[256];
    // The colour map is the game's palette, entry for entry, so page bytes are written as the
    // indices they already are.
    for (int i = 0; i < 256; ++i) {
        const PaletteEntry& entry = PaletteColour(static_cast<uint8_t>(i));
        colours[i] = {entry.red, entry.green, entry.blue};
    }
    ColorMapObject* map = GifMakeMapObject(256, colours);
    // 8 bits of colour resolution and background index 0.
    if (map == nullptr || EGifPutScreenDesc(gif.file, gif.scale * kScreenWidth,
                                            gif.scale * kScreenHeight, 8, 0, map) == GIF_ERROR) {
        Fail(gif, "writing the header", gif.file->Error);
    }
    GifFreeMapObject(map);
    if (!gif.failed) PutLoopExtension(gif);
    return !gif.failed;
}

void AddGifFrame(GifWriter& gif, const uint8_t* page, int centiseconds) {
    if (gif.failed) return;
    // A page equal to the pending one only lengthens its delay. Example: three equal pages of 5
    // centiseconds become one frame of 15.
    if (gif.hasPending && std::memcmp(gif.pending, page, sizeof(gif.pending)) == 0) {
        gif.pendingDelay += centiseconds;
        return;
    }
    // The held page is written only now, because its delay is not final until a different page
    // arrives.
    if (gif.hasPending) WritePending(gif);
    std::memcpy(gif.pending, page, sizeof(gif.pending));
    gif.pendingDelay = centiseconds;
    gif.hasPending = true;
}

bool CloseGif(GifWriter& gif) {
    // Nothing to close when OpenGif failed before giflib held the file.
    if (gif.file == nullptr) return false;
    // After a failure the pending frame is dropped, but giflib and the file are still closed.
    if (gif.hasPending && !gif.failed) WritePending(gif);
    int error = 0;
    if (EGifCloseFile(gif.file, &error) == GIF_ERROR) Fail(gif, "closing it", error);
    gif.file = nullptr;
    // The FILE was opened here, not by giflib, so it is closed here. A failing fclose counts only
    // when nothing failed earlier.
    if (std::fclose(gif.out) != 0 && !gif.failed) {
        gif.failed = true;
        gif.error = std::string("closing it: ") + std::strerror(errno);
    }
    gif.out = nullptr;
    return !gif.failed;
}
