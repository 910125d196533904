// The player's settings: the keys of the game's fourteen actions and of the front
// end's, a pad's buttons, the mouse, the window, the sound and the language, as
// the settings file keeps them. Every binding is a row of one table (the game's
// keys, then the front end's actions), named in the file and labelled on the
// settings screen, so that an action added to the input layer is bound, shown
// and saved like the others. Used by the settings file, the settings screen and
// the program's start.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/bindings.h"
#include "platform/keys.h"
#include "platform/session.h"

struct PlayerSettings {
    SessionSettings session;  // the window, the sound, the mouse, the pad, the language
    int32_t scale = 0;        // the window at whole multiples of 320x200 (1 to 12), or 0
    input::Bindings bindings = input::DefaultBindings();
    bool keepFlights = true;  // every finished flight goes into the flight log
    // The score server U on the summary sends flights to (http://HOST:PORT), and the
    // name they go under; none by default: the game talks to no server unless told.
    std::string serverUrl = {};
    std::string playerName = {};
};

// A score server's address as the settings take it: http:// or https://, a host,
// nothing that is not printable ASCII. "" when it is one, else what is wrong.
std::string ServerUrlProblem(std::string_view url);
// A name for the score board: 1 to 16 printable ASCII characters, not all spaces.
// "" when it is one, else what is wrong.
std::string PlayerNameProblem(std::string_view name);

// The defaults: the game's keys as they always were, the window of 640x400.
PlayerSettings DefaultPlayerSettings();

// Applies the bindings to the input layer, and the ones it uses now.
void UseBindings(const input::Bindings& bindings);
const input::Bindings& BindingsInUse();

// ---- The table of bindings -----------------------------------------------------

// The rows, numbered: the game's keys in the order of kGameKeys, then the front
// end's actions in the order of input::Action. -1 is no row.
constexpr int kBindingRowCount = kGameKeyCount + input::kActionCount;
constexpr int kNoRow = -1;
constexpr bool IsGameKeyRow(int row) {
    return row >= 0 && row < kGameKeyCount;
}
constexpr input::Action ActionOfRow(int row) {
    return static_cast<input::Action>(row - kGameKeyCount);
}
constexpr int RowOfAction(input::Action action) {
    return kGameKeyCount + static_cast<int>(action);
}

// The row's name in the settings file ("map", "pause"), and its label on the screen.
std::string_view BindingName(int row);
std::string_view BindingLabel(int row, Language language);
// The row of a name in the file, or kNoRow.
int BindingRowNamed(std::string_view name);
// Where the row's keys count: the game's in flight.
input::Context BindingContext(const input::Bindings& bindings, int row);
Key* BindingKeys(input::Bindings& bindings, int row);  // kKeysPerBinding keys
const Key* BindingKeys(const input::Bindings& bindings, int row);

// Whether keys of two contexts can meet on one screen: the same context, or anywhere.
bool ContextsMeet(input::Context a, input::Context b);

// The row other than skip that has the key where the context meets its own, or kNoRow.
int RowWithKey(const input::Bindings& bindings, input::Context context, Key key, int skip);

// Binds a key in one of the row's two places. A row that had the key where the two
// meet gives it up and takes the key the row had there (a swap), unless that key
// would meet one of its other bindings: then it is left without. Returns the row
// that gave the key up, or kNoRow.
int BindKey(input::Bindings& bindings, int row, int place, Key key);

// ---- A pad's buttons ---------------------------------------------------------------

// The button's name in the settings file ("A", "LeftTrigger").
std::string_view PadButtonName(input::PadButton button);
// The row a pad's button stands for (kNoRow: nothing), and the binding of a row.
int PadBindingRow(const input::PadBinding& binding);
input::PadBinding PadBindingOfRow(int row);
