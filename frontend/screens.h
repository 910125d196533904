// The front end's own screens over the dimmed picture, in the game's 8x8 font:
// the help page (F1 in flight, on pause and on the summary) and the settings
// screen (O on pause and on the summary). The input layer opens and closes them
// and hands them every key while they are up (session.h's ScreenResponder); they
// answer at once and never wait.
#pragma once

#include "platform/overlay.h"
#include "platform/session.h"
#include "settings/player_settings.h"

// The help and the settings answer from now on. Called by the modes that show a
// window, before the first game.
void UseFrontScreens();

// The program goes away (the page is closed or reloaded): the settings are kept,
// with what the settings screen shows if it is up, as leaving it would keep them.
void KeepSettingsNow();

// The help's pages: the controls as bound, then what the game's words mean.
int HelpPageCount(Language language);
void BuildHelpOverlay(Overlay& overlay, int page, Language language,
                      const input::Bindings& bindings);
