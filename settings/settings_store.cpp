// The player's settings between runs: read once, written back only when they
// changed, never over a place that held something else than settings. Where they
// are kept is settings_file.cpp's (the window) or settings_page.cpp's (the page).
#include "settings/settings_store.h"

#include <cstdio>

#include "settings/settings_place.h"
#include "settings/settings_text.h"

namespace {

struct Store {
    std::string path;
    PlayerSettings settings;
    std::string original;   // the text as read or last written
    std::string written;    // what the settings came to then, as text
    bool writable = false;  // a place was named, and could be read or was empty
};

Store store;

void Say(const std::string& line) {
    std::fprintf(stderr, "rotorfire: %s\n", line.c_str());
}

}  // namespace

void LoadStoredSettings(const std::string& path) {
    store = Store{};
    store.path = path.empty() ? UsualSettingsPlace() : path;
    if (store.path.empty()) return;
    std::string text;
    bool missing = false;
    std::string error;
    if (!ReadSettingsPlace(store.path, text, missing, error)) {
        Say(store.path + ": cannot be read (" + error +
            "); the defaults apply and the file is left as it is");
        return;
    }
    if (missing) {
        store.written = WriteSettingsText(store.settings, "");
        store.writable = true;
        return;
    }
    SettingsReport report;
    PlayerSettings read = DefaultPlayerSettings();
    ReadSettingsText(text, store.path, read, report);
    for (const std::string& line : report.lines)
        Say(line);
    if (report.unreadable) return;
    store.writable = true;
    store.settings = read;
    store.original = text;
    store.written = WriteSettingsText(store.settings, store.original);
}

PlayerSettings& StoredSettings() {
    return store.settings;
}

void SaveStoredSettings() {
    if (!store.writable) return;
    const std::string text = WriteSettingsText(store.settings, store.original);
    if (text == store.written) return;
    std::string error;
    if (!WriteSettingsPlace(store.path, text, error)) {
        Say(store.path + ": settings not saved (" + error + ")");
        return;
    }
    store.original = text;
    store.written = text;
}

const std::string& StoredSettingsPath() {
    return store.path;
}
