// The browser's settings: the same text as the window's file, kept in the page's
// storage (platform/page_storage.h) under one item.
#include "platform/page_storage.h"
#include "settings/settings_place.h"

std::string UsualSettingsPlace() {
    return "rotorfire.settings";
}

bool ReadSettingsPlace(const std::string& place, std::string& text, bool& missing,
                       std::string& error) {
    if (ReadPageStorage(place, text, missing)) return true;
    error = "the page's storage cannot be read";
    return false;
}

bool WriteSettingsPlace(const std::string& place, const std::string& text, std::string& error) {
    if (WritePageStorage(place, text)) return true;
    error = "the page's storage refused them";
    return false;
}
