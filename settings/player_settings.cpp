/*
 * Serves the table of bindings: rows below kGameKeyCount are the game's keys, named by index in
 * kGameKeyNames, and the rows after them are front-end actions, found by searching kActionNames,
 * which a static_assert checks at compile time. Rebinding goes through BindKey, which uses
 * RowWithKey to find the one row whose context meets the edited row's and that already holds the
 * key, then swaps keys between the two rows. Pad bindings turn into rows and back; Action::Count
 * in a binding marks a game key given by its virtual key.
 */
#include "settings/player_settings.h"

namespace {

using input::Action;
using input::Context;

// One row's three names: BindingName returns name, and BindingLabel picks english or romanian by
// the language.
struct RowNames {
    std::string_view name;     // in the settings file
    std::string_view english;  // on the settings screen and the help page
    std::string_view romanian;
};

// The game's keys in the order of kGameKeys.
constexpr RowNames kGameKeyNames[kGameKeyCount] = {
    {"end_game", "End the game", "Termina jocul"},
    {"god_mode", "God mode", "God mode"},
    {"map", "Map", "Harta"},
    {"cockpit", "Cockpit frame", "Cabina"},
    {"throttle_down", "Throttle down", "Mai incet"},
    {"throttle_up", "Throttle up", "Mai repede"},
    {"stick_up", "Stick up (dive)", "Mansa sus (picaj)"},
    {"stick_down", "Stick down (climb)", "Mansa jos (urcare)"},
    {"stick_left", "Stick left", "Mansa stanga"},
    {"stick_right", "Stick right", "Mansa dreapta"},
    {"gun", "Gun", "Mitraliera"},
    {"missile", "Missile", "Racheta"},
    {"lock_range_down", "Lock range down", "Raza tintirii -"},
    {"lock_range_up", "Lock range up", "Raza tintirii +"},
};

// Pairs an action with its names, so the order of kActionNames need not follow input::Action;
// NamesOf matches entries by their row.
struct ActionNames {
    Action action;
    RowNames names;
};

// Every front-end action: one more in input::Action needs its line here.
constexpr ActionNames kActionNames[] = {
    {Action::Pause, {"pause", "Pause", "Pauza"}},
    {Action::Recentre, {"recentre", "Centre the stick", "Centreaza mansa"}},
    {Action::Mute, {"mute", "Sound on/off", "Sunet da/nu"}},
    {Action::Fullscreen, {"fullscreen", "Fullscreen", "Ecran intreg"}},
    {Action::Screenshot, {"screenshot", "Screenshot", "Imagine a ecranului"}},
    {Action::FlyNewWorld, {"fly_new_world", "Summary: new world", "Sumar: alta lume"}},
    {Action::FlySameWorld, {"fly_same_world", "Summary: same world", "Sumar: aceeasi lume"}},
    {Action::Quit, {"quit", "Summary: quit", "Sumar: iesire"}},
    {Action::Help, {"help", "Help", "Ajutor"}},
    {Action::Settings, {"settings", "Settings", "Setari"}},
    {Action::Rewind, {"rewind", "Rewind (held)", "Inapoi in timp"}},
    {Action::QuickSave, {"quick_save", "Save the flight", "Salveaza zborul"}},
    {Action::QuickLoad, {"quick_load", "Load the flight", "Incarca zborul"}},
    {Action::PlayerPause, {"player_pause", "Player: pause", "Demo: pauza"}},
    {Action::PlayerBack, {"player_back", "Player: 5 s back", "Demo: 5 s inapoi"}},
    {Action::PlayerAhead, {"player_ahead", "Player: 5 s ahead", "Demo: 5 s inainte"}},
    {Action::StepBack, {"step_back", "Player: frame back", "Demo: cadru inapoi"}},
    {Action::StepAhead, {"step_ahead", "Player: frame ahead", "Demo: cadru inainte"}},
    {Action::Faster, {"faster", "Player: faster", "Demo: mai repede"}},
    {Action::Slower, {"slower", "Player: slower", "Demo: mai incet"}},
    {Action::FirstFrame, {"first_frame", "Player: first frame", "Demo: primul cadru"}},
    {Action::LastFrame, {"last_frame", "Player: last frame", "Demo: ultimul cadru"}},
    {Action::NextEvent, {"next_event", "Player: next event", "Demo: ev. urmator"}},
    {Action::PreviousEvent, {"previous_event", "Player: prev. event", "Demo: ev. anterior"}},
    {Action::TakeOver, {"take_over", "Player: take over", "Demo: preia zborul"}},
    {Action::JumpTo0, {"jump_to_0", "Player: to 0%", "Demo: la 0%"}},
    {Action::JumpTo10, {"jump_to_10", "Player: to 10%", "Demo: la 10%"}},
    {Action::JumpTo20, {"jump_to_20", "Player: to 20%", "Demo: la 20%"}},
    {Action::JumpTo30, {"jump_to_30", "Player: to 30%", "Demo: la 30%"}},
    {Action::JumpTo40, {"jump_to_40", "Player: to 40%", "Demo: la 40%"}},
    {Action::JumpTo50, {"jump_to_50", "Player: to 50%", "Demo: la 50%"}},
    {Action::JumpTo60, {"jump_to_60", "Player: to 60%", "Demo: la 60%"}},
    {Action::JumpTo70, {"jump_to_70", "Player: to 70%", "Demo: la 70%"}},
    {Action::JumpTo80, {"jump_to_80", "Player: to 80%", "Demo: la 80%"}},
    {Action::JumpTo90, {"jump_to_90", "Player: to 90%", "Demo: la 90%"}},
};

// Each action value from 0 to kActionCount-1 must appear exactly once, which rejects a missing or
// duplicate entry; the size check then rejects an extra entry whose value is out of range.
constexpr bool EveryActionNamedOnce() {
    for (int action = 0; action < input::kActionCount; ++action) {
        int found = 0;
        for (const ActionNames& named : kActionNames) {
            if (static_cast<int>(named.action) == action) ++found;
        }
        if (found != 1) return false;
    }
    return sizeof(kActionNames) / sizeof(kActionNames[0]) == input::kActionCount;
}
static_assert(EveryActionNamedOnce(), "every input::Action needs its names in kActionNames");

// Indexed by a PadButton's value and read only through PadButtonName, which checks the range.
constexpr std::string_view kPadButtonNames[input::kPadButtonCount] = {
    "A",
    "B",
    "X",
    "Y",
    "Back",
    "Start",
    "LeftShoulder",
    "RightShoulder",
    "DpadUp",
    "DpadDown",
    "LeftTrigger",
    "RightTrigger",
    "DpadLeft",
};

// Game-key rows index the table directly, and action rows need a linear search; a negative row or
// one at or past kBindingRowCount matches nothing and gives nullptr.
const RowNames* NamesOf(int row) {
    if (IsGameKeyRow(row)) return &kGameKeyNames[row];
    for (const ActionNames& named : kActionNames) {
        if (RowOfAction(named.action) == row) return &named.names;
    }
    return nullptr;
}

// An empty place is Key::None and matches a None key, so RowWithKey turns None away before it
// calls this.
bool Holds(const Key* keys, Key key) {
    for (int i = 0; i < input::kKeysPerBinding; ++i) {
        if (keys[i] == key) return true;
    }
    return false;
}

}  // namespace

PlayerSettings DefaultPlayerSettings() {
    return PlayerSettings{};
}

void UseBindings(const input::Bindings& bindings) {
    input::SetBindings(bindings);
}

const input::Bindings& BindingsInUse() {
    return input::CurrentBindings();
}

// An empty view for a row that has no names.
std::string_view BindingName(int row) {
    const RowNames* names = NamesOf(row);
    return names != nullptr ? names->name : std::string_view{};
}

std::string_view BindingLabel(int row, Language language) {
    const RowNames* names = NamesOf(row);
    if (names == nullptr) return {};
    return language == Language::English ? names->english : names->romanian;
}

// A linear, case-sensitive search that returns the first row whose file name equals name exactly.
int BindingRowNamed(std::string_view name) {
    for (int row = 0; row < kBindingRowCount; ++row) {
        if (BindingName(row) == name) return row;
    }
    return kNoRow;
}

// The row is not checked, so callers must pass 0 to kBindingRowCount-1; a game key always counts
// in flight.
Context BindingContext(const input::Bindings& bindings, int row) {
    if (IsGameKeyRow(row)) return Context::Flight;
    return bindings.actions[static_cast<int>(ActionOfRow(row))].context;
}

// There is no range check here either; BindKey checks row before it calls this.
Key* BindingKeys(input::Bindings& bindings, int row) {
    if (IsGameKeyRow(row)) return bindings.gameKeys[row].keys;
    return bindings.actions[static_cast<int>(ActionOfRow(row))].keys;
}

const Key* BindingKeys(const input::Bindings& bindings, int row) {
    if (IsGameKeyRow(row)) return bindings.gameKeys[row].keys;
    return bindings.actions[static_cast<int>(ActionOfRow(row))].keys;
}

// Anywhere meets every context: Anywhere with Flight is true, but Flight with any other context is
// false.
bool ContextsMeet(Context a, Context b) {
    return a == b || a == Context::Anywhere || b == Context::Anywhere;
}

// Returns the first row in table order; a skip of kNoRow excludes nothing.
int RowWithKey(const input::Bindings& bindings, Context context, Key key, int skip) {
    if (key == Key::None) return kNoRow;
    for (int row = 0; row < kBindingRowCount; ++row) {
        if (row == skip || !ContextsMeet(context, BindingContext(bindings, row))) continue;
        if (Holds(BindingKeys(bindings, row), key)) return row;
    }
    return kNoRow;
}

// Example: row A holds [F1, None] and row B holds [F2, None] in the same context. BindKey(A, 0,
// F2) leaves A with [F2, None], gives B F1 in place of F2 when no other row meeting B's context
// holds F1, and returns B.
int BindKey(input::Bindings& bindings, int row, int place, Key key) {
    if (row < 0 || row >= kBindingRowCount || place < 0 || place >= input::kKeysPerBinding) {
        return kNoRow;
    }
    Key* keys = BindingKeys(bindings, row);
    const Key old = keys[place];
    // Rebinding a place to the key it already holds changes nothing.
    if (old == key) return kNoRow;
    // The row's other place holding the key already: the two places trade.
    for (int other = 0; other < input::kKeysPerBinding; ++other) {
        if (other != place && keys[other] == key) {
            keys[other] = old;
            keys[place] = key;
            return kNoRow;
        }
    }
    const Context context = BindingContext(bindings, row);
    // The holder is looked for in the edited row's context, so a row whose context does not meet
    // it keeps the key as well.
    const int holder = RowWithKey(bindings, context, key, row);
    // The write must come before the check for old below, because otherwise this row would still
    // hold old and would count as a clash, so the swap could never happen.
    keys[place] = key;
    if (holder == kNoRow) return kNoRow;
    Key* given = BindingKeys(bindings, holder);
    const Context holderContext = BindingContext(bindings, holder);
    // Every place of the holder that has the key gives it up, in case it held the key in both.
    for (int i = 0; i < input::kKeysPerBinding; ++i) {
        if (given[i] != key) continue;
        given[i] = Key::None;
        // The swap, unless the key would clash elsewhere for the row that takes it.
        if (old != Key::None && !Holds(given, old) &&
            RowWithKey(bindings, holderContext, old, holder) == kNoRow) {
            given[i] = old;
        }
    }
    return holder;
}

std::string_view PadButtonName(input::PadButton button) {
    const int index = static_cast<int>(button);
    return index >= 0 && index < input::kPadButtonCount ? kPadButtonNames[index]
                                                        : std::string_view{};
}

// A binding that names an action outside the range, or a virtual key that GameKeyIndex does not
// know, stands for no row.
int PadBindingRow(const input::PadBinding& binding) {
    if (binding.action != Action::Count) {
        const int action = static_cast<int>(binding.action);
        return action >= 0 && action < input::kActionCount ? RowOfAction(binding.action) : kNoRow;
    }
    const int index = GameKeyIndex(binding.virtualKey);
    return index >= 0 ? index : kNoRow;
}

// The inverse of PadBindingRow: a game-key row gives its virtual key with Action::Count, and an
// action row gives virtual key 0 with its action.
input::PadBinding PadBindingOfRow(int row) {
    if (IsGameKeyRow(row)) return {kGameKeys[row].virtualKey, Action::Count};
    if (row >= kGameKeyCount && row < kBindingRowCount) return {0, ActionOfRow(row)};
    return {0, Action::Count};
}
