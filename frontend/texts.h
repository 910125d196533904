// The front end's own words, in Romanian (the default, in the game's spirit) and
// in English (language = "en"): the summary, the help page, the settings screen
// and their messages. The game's own pictures keep their words whatever the
// language. Called by the front end's screens.
#pragma once

#include <string>
#include <string_view>

#include "platform/keys.h"
#include "platform/session.h"

struct FrontTexts {
    // The summary.
    const char* allDestroyed;
    const char* shotDown;
    const char* crashed;
    const char* left;
    const char* godModeUsed;
    const char* assists[4];  // the demo format's kAssist* bits, in their order
    const char* score;       // printf: the score
    const char* enemies;     // printf: destroyed, of how many
    const char* time;        // printf: "M:SS"
    const char* world;       // printf: the seed
    const char* newWorld;
    const char* sameWorld;
    const char* quit;
    const char* helpAndSettings;  // printf: the help's key, the settings' key
    const char* hallOfFame;       // the title of the best flights
    const char* newMark;          // the flight just flown, in its row
    const char* rankBelow;        // printf: the flight's place, further down
    const char* bestAssisted;     // before the best flight with assists
    // The help page.
    const char* helpTitle;
    const char* helpFooter;        // printf: page, pages
    const char* const* helpWords;  // the words of the screen and what they mean, "" between groups
    int helpWordCount;
    const char* mouse;  // the mouse as a stick, and its buttons
    const char* mouseButtons;
    const char* godModeAdvice[3];
    // The settings screen.
    const char* settingsTitle;
    const char* settingsFooter;
    const char* settingsCapture;  // printf: the row's label
    const char* language;
    const char* languageName;
    const char* sensitivity;
    const char* invertPitch;
    const char* classicKeys;
    const char* classicMouse;
    const char* volume;
    const char* mute;
    const char* fullscreen;
    const char* deadZone;
    const char* defaults;
    const char* on;
    const char* off;
    const char* none;
    const char* swapped;    // printf: key, the row that gave it up, the key it took
    const char* takenFrom;  // printf: key, the row that gave it up
    const char* defaultsBack;
};

const FrontTexts& TextsFor(Language language);

// A key as the player reads it on the screen: "H", "ENTER", "ESC", "CTRL R".
std::string KeyLabel(Key key);
