// Playing: games in one window, one after another, each followed by its end
// screen and the summary, until the player quits. Called by main and by the
// browser's entry.
#pragma once

#include "frontend/options.h"
#include "platform/session.h"

// The window's settings that the options ask for.
SessionSettings SettingsFrom(const Options& options);

// Opens the display; false, with one line on standard error, when it cannot be
// opened (the program then exits with status 1).
bool OpenDisplayOrSay();

// Opens the display and plays until the player quits; returns the exit status.
int PlayGames(const Options& options);
