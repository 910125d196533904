/*
 * Saves the shown page as a PNG: it picks a folder (XDG_PICTURES_DIR if a folder, else the
 * user-dirs file's entry when that variable is unset, else ~/Pictures, else the working folder),
 * then a free name from the local time, writes the page doubled to 640x400 with the 256-colour
 * palette, and reports on stderr and as an on-screen message. A partly written file is removed.
 */
#include "platform/screenshot.h"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/platform.h"
#include "platform/session.h"

namespace {

constexpr int kScale = 2;  // the window's own size: 640x400

bool IsFolder(const char* path) {
    struct stat info = {};
    // A null or empty path is no folder, so an unset variable falls through.
    return path != nullptr && path[0] != '\0' && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool Exists(const char* path) {
    struct stat info = {};
    // Anything stat finds counts, folders included, so no name is reused.
    return stat(path, &info) == 0;
}

struct PngFailure {
    std::jmp_buf jump;
    char message[160];
};

// Called by libpng on an error: keeps the message and jumps back to the setjmp in WritePng, which
// destroys the structs; it must not return.
void OnPngError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof(failure->message), "%s", message);
    std::longjmp(failure->jump, 1);
}

// Warnings are dropped; they do not stop the write.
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
    // Armed before any libpng call that can fail through OnPngError, so every later error lands
    // here.
    if (info == nullptr || setjmp(failure.jump) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 3);
    png_set_IHDR(png, info, kScale * kScreenWidth, kScale * kScreenHeight, 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // All 256 palette entries go in, so each page byte is written unchanged as its own index.
    png_color palette[256];
    for (int i = 0; i < 256; ++i) {
        const PaletteEntry& entry = PaletteColour(static_cast<uint8_t>(i));
        palette[i] = {entry.red, entry.green, entry.blue};
    }
    png_set_PLTE(png, info, palette, 256);
    png_write_info(png, info);
    png_byte row[kScale * kScreenWidth];
    for (int y = 0; y < kScale * kScreenHeight; ++y) {
        // Each output pixel reads the page at half its coordinates: output (5, 3) shows page (2,
        // 1), doubling rows and columns.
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
    FILE* file = std::fopen(path, "wbx");
    if (file == nullptr) {
        std::snprintf(error, errorSize, "%s", std::strerror(errno));
        return false;
    }
    PngFailure failure = {};
    const bool written = WritePng(file, page, failure);
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        // A failed close reports errno; a failed write reports libpng's message.
        std::snprintf(error, errorSize, "%s", written ? std::strerror(errno) : failure.message);
        // The exclusive open created this file, so only this run's partial file is deleted.
        std::remove(path);
        return false;
    }
    return true;
}

bool UserDirsPictures(const char* text, const char* home, char* folder, size_t size) {
    constexpr char kName[] = "XDG_PICTURES_DIR=\"";
    constexpr size_t kNameLength = sizeof(kName) - 1;
    bool found = false;
    // Scans line by line without copying; a line needs text after the opening quote to count.
    for (const char* line = text; line != nullptr && *line != '\0';) {
        const char* next = std::strchr(line, '\n');
        const char* lineEnd = next != nullptr ? next : line + std::strlen(line);
        while (line < lineEnd && (*line == ' ' || *line == '\t'))
            ++line;
        if (static_cast<size_t>(lineEnd - line) > kNameLength &&
            std::strncmp(line, kName, kNameLength) == 0) {
            const char* value = line + kNameLength;
            const auto* close = static_cast<const char*>(
                std::memchr(value, '"', static_cast<size_t>(lineEnd - value)));
            // With no closing quote on the line the length is 0 and the line is skipped.
            const int length = close != nullptr ? static_cast<int>(close - value) : 0;
            int written = -1;
            // Only "$HOME/..." with a known home and absolute paths are used; any other value is
            // ignored.
            if (length > 6 && std::strncmp(value, "$HOME/", 6) == 0 && home != nullptr &&
                home[0] != '\0') {
                written = std::snprintf(folder, size, "%s/%.*s", home, length - 6, value + 6);
            } else if (length > 0 && value[0] == '/') {
                written = std::snprintf(folder, size, "%.*s", length, value);
            }
            // The last line that names it counts, as for the shell that sources the file.
            if (written > 0 && static_cast<size_t>(written) < size) found = true;
        }
        line = next != nullptr ? next + 1 : nullptr;
    }
    return found;
}

void ScreenshotFolder(char* folder, size_t size) {
    const char* pictures = std::getenv("XDG_PICTURES_DIR");
    if (IsFolder(pictures)) {
        std::snprintf(folder, size, "%s", pictures);
        return;
    }
    const char* home = std::getenv("HOME");
    const bool hasHome = home != nullptr && home[0] != '\0';
    // The file is read only when the variable is unset, not when it names no folder.
    if (pictures == nullptr) {
        const char* config = std::getenv("XDG_CONFIG_HOME");
        char path[4096];
        if (config != nullptr && config[0] == '/') {
            std::snprintf(path, sizeof(path), "%s/user-dirs.dirs", config);
        } else {
            std::snprintf(path, sizeof(path), "%s/.config/user-dirs.dirs", hasHome ? home : "");
        }
        char text[8192] = {};
        if (FILE* file = std::fopen(path, "r")) {
            // At most 8191 bytes are read and terminated, so a longer file is cut there.
            const size_t read = std::fread(text, 1, sizeof(text) - 1, file);
            text[read] = '\0';
            std::fclose(file);
            if (UserDirsPictures(text, home, folder, size) && IsFolder(folder)) return;
        }
    }
    if (hasHome) {
        std::snprintf(folder, size, "%s/Pictures", home);
        if (IsFolder(folder)) return;
    }
    std::snprintf(folder, size, ".");
}

bool NewScreenshotPath(const char* folder, char* path, size_t size) {
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
    // The first name has no number, the next ones -2 to -99; false for a name too long for the
    // buffer or all 99 taken.
    for (int n = 1; n <= 99; ++n) {
        const int written =
            n == 1 ? std::snprintf(path, size, "%s/rotorfire-%s.png", folder, stamp)
                   : std::snprintf(path, size, "%s/rotorfire-%s-%d.png", folder, stamp, n);
        if (written < 0 || static_cast<size_t>(written) >= size) return false;
        // A file made after this check makes the exclusive open fail instead of replacing it.
        if (!Exists(path)) return true;
    }
    return false;
}

bool SaveScreenshot(const uint8_t* page) {
    char folder[4096];
    // Room for the longest folder, 4095 characters, plus "/rotorfire-", the 15-character stamp,
    // "-99" and ".png", 33 more.
    char path[4200];
    char error[200];
    // Messages follow the language setting; the second line shows the folder, the error or the
    // path.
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
