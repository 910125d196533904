// Playing: games in one window, one after another, each followed by its end
// screen and the summary, until the player quits. Called by main and by the
// browser's entry.
#pragma once

#include "frontend/options.h"
#include "platform/session.h"

// The window's settings: the stored settings (settings_store.h), with what the
// options ask for this run over them.
SessionSettings SettingsFrom(const Options& options);

// Configures the session from the settings and the options, with the player's
// bindings and the front end's screens (help, settings). Called by the modes that
// show a window, before OpenDisplayOrSay.
void StartWindowSession(const Options& options);

// The window's size and fullscreen state as the player left them are the next
// run's; so is any setting changed on the settings screen. Called by those modes
// before CloseGraph.
void RememberSettings();

// Opens the display; false, with one line on standard error, when it cannot be
// opened (the program then exits with status 1).
bool OpenDisplayOrSay();

// Opens the display and plays until the player quits; returns the exit status.
int PlayGames(const Options& options);
