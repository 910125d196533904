#include "platform/screenshot.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/platform.h"
#include "platform/session.h"
#include "platform/system.h"

namespace {

constexpr int kScale = 2;  // the window's own size: 640x400

struct PngFailure {
    std::jmp_buf jump;
    char message[160];
};

void OnPngError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof(failure->message), "%s", message);
    std::longjmp(failure->jump, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// libpng reports errors by long jump; nothing here owns anything that a jump
// would skip but the file and the write struct, which the caller closes.
bool WritePng(FILE* file, const uint8_t* page, PngFailure& failure) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, OnPngWarning);
    if (png == nullptr) {
        std::snprintf(failure.message, sizeof(failure.message), "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(failure.jump) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 3);
    png_set_IHDR(png, info, kScale * kScreenWidth, kScale * kScreenHeight, 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    for (int i = 0; i < 256; ++i) {
        const PaletteEntry& entry = PaletteColour(static_cast<uint8_t>(i));
        palette[i] = {entry.red, entry.green, entry.blue};
    }
    png_set_PLTE(png, info, palette, 256);
    png_write_info(png, info);
    png_byte row[kScale * kScreenWidth];
    for (int y = 0; y < kScale * kScreenHeight; ++y) {
        const uint8_t* source = page + (y / kScale) * kScreenWidth;
        for (int x = 0; x < kScale * kScreenWidth; ++x)
            row[x] = source[x / kScale];
        png_write_row(png, row);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WriteScreenshotPng(const char* path, const uint8_t* page, char* error, size_t errorSize) {
    // "x": never replace a file, even one that appeared since the name was chosen.
    FILE* file = os::Open(path, "wbx");
    if (file == nullptr) {
        std::snprintf(error, errorSize, "%s", std::strerror(errno));
        return false;
    }
    PngFailure failure = {};
    const bool written = WritePng(file, page, failure);
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        std::snprintf(error, errorSize, "%s", written ? std::strerror(errno) : failure.message);
        os::Remove(path);
        return false;
    }
    return true;
}

void ScreenshotFolder(char* folder, size_t size) {
    const std::string pictures = os::FolderOf(os::UserFolder::Pictures);
    // Only the portable data folder may be missing yet; a failure shows when the file is written.
    std::string ignored;
    if (!pictures.empty()) os::MakeFolders(pictures, ignored);
    std::snprintf(folder, size, "%s", pictures.empty() ? "." : pictures.c_str());
}

bool NewScreenshotPath(const char* folder, char* path, size_t size) {
    const std::time_t now = std::time(nullptr);
    const std::tm local = os::LocalTime(now);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
    for (int n = 1; n <= 99; ++n) {
        char name[64];
        if (n == 1) {
            std::snprintf(name, sizeof(name), "rotorfire-%s.png", stamp);
        } else {
            std::snprintf(name, sizeof(name), "rotorfire-%s-%d.png", stamp, n);
        }
        const std::string joined = os::Join(folder, name);
        if (joined.size() >= size) return false;
        std::snprintf(path, size, "%s", joined.c_str());
        if (!os::Exists(path)) return true;
    }
    return false;
}

bool SaveScreenshot(const uint8_t* page) {
    char folder[4096];
    char path[4200];
    char error[200];
    const bool english = Settings().language == Language::English;
    ScreenshotFolder(folder, sizeof(folder));
    if (!NewScreenshotPath(folder, path, sizeof(path))) {
        std::fprintf(stderr, "rotorfire: screenshot not saved: no free file name in %s\n", folder);
        ShowMessage(english ? "SCREENSHOT NOT SAVED" : "IMAGINEA NU A FOST SALVATA", folder);
        return false;
    }
    if (!WriteScreenshotPng(path, page, error, sizeof(error))) {
        std::fprintf(stderr, "rotorfire: screenshot not saved to %s: %s\n", path, error);
        ShowMessage(english ? "SCREENSHOT NOT SAVED" : "IMAGINEA NU A FOST SALVATA", error);
        return false;
    }
    std::fprintf(stderr, "rotorfire: screenshot saved: %s\n", path);
    ShowMessage(english ? "SCREENSHOT SAVED:" : "IMAGINE SALVATA:", path);
    return true;
}
