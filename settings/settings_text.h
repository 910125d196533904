// The settings file's text (TOML): read into the player's settings, and written
// from them. Reading never gives up on a whole file for one bad line: a wrong
// value is one line of the report naming the file, the line and the setting, and
// keeps its default; a setting it does not know is a warning; a file from a newer
// version is read for what this one knows. Only a text that is not TOML at all
// is refused, with its line. Writing keeps every setting it does not know.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "settings/player_settings.h"

// The version of the settings this program writes.
constexpr int kSettingsVersion = 1;

struct SettingsReport {
    std::vector<std::string> lines;  // one per problem, without the program's name
    bool unreadable = false;         // not TOML at all: the defaults apply
};

// Reads text over settings, which hold the defaults. fileName names the file in
// the report's lines.
void ReadSettingsText(std::string_view text, std::string_view fileName, PlayerSettings& settings,
                      SettingsReport& report);

// A settings file holding settings, and whatever original (the file's text as
// read, or "") holds that this version does not know. Comments are not kept.
std::string WriteSettingsText(const PlayerSettings& settings, std::string_view original);
