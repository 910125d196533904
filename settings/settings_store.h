// Where the player's settings live between runs. In the window's build: a file,
// $XDG_CONFIG_HOME/rotorfire/settings.toml (else ~/.config/rotorfire/settings.toml)
// or the one --config names, written whole to a temporary file and renamed over
// it, so that it is never half-written. In the browser: the same text in the
// page's storage, item rotorfire.settings.
#pragma once

#include <string>

#include "settings/player_settings.h"

// Reads the settings, from path or, when it is empty, the usual file. What was
// wrong goes to standard error, a line each, and never stops the program: a
// missing file is the defaults (created when a setting changes); a file that is
// not a settings file at all is the defaults, and is never rewritten.
void LoadStoredSettings(const std::string& path);

// The settings as the file keeps them, with the changes the player made in the
// game; never what the command line asked for this run.
PlayerSettings& StoredSettings();

// Writes the stored settings when they differ from what was read or last written
// (one line on standard error when the file cannot be written; the game goes on).
void SaveStoredSettings();

// The file read and written, "" when there is none (no home folder); in the
// browser, the page storage's item.
const std::string& StoredSettingsPath();
