// Where the settings' text is kept: a file in the window's build
// (settings_file.cpp), the page's storage in the browser's (settings_page.cpp).
// settings_store.cpp reads and writes through these.
#pragma once

#include <string>

// The usual place: $XDG_CONFIG_HOME/rotorfire/settings.toml (else
// ~/.config/rotorfire/settings.toml), "" without a home; in the browser, the
// page's storage item.
std::string UsualSettingsPlace();

// The whole text. A place that holds nothing yet is read, empty, with missing
// set; false, with the reason in error, when it cannot be read.
bool ReadSettingsPlace(const std::string& place, std::string& text, bool& missing,
                       std::string& error);

// The whole text, or nothing (false, with the reason in error).
bool WriteSettingsPlace(const std::string& place, const std::string& text, std::string& error);
