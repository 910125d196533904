/*
 * Turns settings text into PlayerSettings and back. Reading first swaps out the code points the
 * parser cannot handle, parses with toml++, and reads the version before anything else, so a newer
 * file's unknown settings raise no warnings. It then walks each top-level table through its own
 * reader; a value is stored only when it passes its check, and each refusal becomes one file:line
 * message in the shared report through Reader. Key bindings get a second pass, SettleSharedKeys,
 * once the whole [keys] table is read. Writing parses the old text again, overwrites each known
 * setting in that tree and formats it, so keys it does not know survive.
 */
#include "settings/settings_text.h"

// toml++ from its headers, without exceptions: the same reader in every build.
#define TOML_HEADER_ONLY 1
// With exceptions off, toml::parse returns a parse_result that is tested with ! and read through
// error() or table(), as both entry points below do.
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <utility>

namespace {

constexpr int32_t kMinWindowWidth = 320;  // the picture at its own size
constexpr int32_t kMinWindowHeight = 200;
constexpr int32_t kMaxWindowSide = 16384;
constexpr int32_t kMaxScale = 12;

// Shared by every reader of one parse: the file name that opens each message, the report the
// messages go into, and whether the file's version is newer than this one's, which ReadVersion
// sets before any table is walked.
struct Reader {
    std::string_view file;
    SettingsReport& report;
    bool newer = false;

    // One refused value as a single line, with the field it would have set left as it was, for
    // example settings.toml:4: window.width: 100 is too small (at least 320); the default applies.
    void Say(const toml::node& node, std::string_view setting, const std::string& problem) {
        report.lines.push_back(std::string(file) + ":" + std::to_string(node.source().begin.line) +
                               ": " + std::string(setting) + ": " + problem +
                               "; the default applies");
    }

    // Unknown keys are only reported, never dropped: WriteSettingsText rebuilds from the original
    // tree, so they stay in the file.
    void Unknown(const toml::node& node, std::string_view setting) {
        if (newer) return;  // a newer version's settings are expected here
        report.lines.push_back(std::string(file) + ":" + std::to_string(node.source().begin.line) +
                               ": warning: unknown setting " + std::string(setting) +
                               ", kept as it is");
    }
};

// Dotted name for messages: Path("window", "width") is window.width, and an empty table gives the
// key alone.
std::string Path(std::string_view table, std::string_view key) {
    return table.empty() ? std::string(key) : std::string(table) + "." + std::string(key);
}

// %g keeps ranges short in messages: 0.25 stays 0.25 and 4.0 prints as 4.
std::string Decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

// The value as the file wrote it, for a message: short, on one line.
std::string Shown(const toml::node& node) {
    std::ostringstream text;
    if (const auto* string = node.as_string()) {
        text << '"' << string->get() << '"';
    } else if (const auto* real = node.as_floating_point()) {
        text << Decimal(real->get());
    } else if (node.is_table()) {
        text << "a table";
    } else if (node.is_array()) {
        text << "a list";
    } else {
        node.visit([&text](const auto& value) { text << value; });
    }
    std::string shown = text.str();
    for (char& c : shown) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    // At most 40 characters: a longer value keeps its first 37 and gains three dots, so a
    // 60-character string shows as 37 characters plus "...".
    return shown.size() > 40 ? shown.substr(0, 37) + "..." : shown;
}

// Only a TOML boolean counts; the string "true" or the number 1 is reported, and the field keeps
// its value.
void ReadBool(Reader& reader, const toml::node& node, const std::string& setting, bool& out) {
    if (const auto* value = node.as_boolean()) {
        out = value->get();
        return;
    }
    reader.Say(node, setting, Shown(node) + " is not true or false");
}

// Takes only a TOML integer from low to high inclusive; a float such as 800.0 is refused as not a
// whole number. The check is made in 64 bits before narrowing, so a width of 5000000000 is
// reported as too big rather than wrapping.
void ReadWhole(Reader& reader, const toml::node& node, const std::string& setting, int64_t low,
               int64_t high, int32_t& out) {
    const auto* value = node.as_integer();
    if (value == nullptr) {
        reader.Say(node, setting,
                   Shown(node) + " is not a whole number from " + std::to_string(low) + " to " +
                       std::to_string(high));
        return;
    }
    const int64_t number = value->get();
    if (number > high) {
        reader.Say(node, setting,
                   std::to_string(number) + " is too big (at most " + std::to_string(high) + ")");
    } else if (number < low) {
        reader.Say(node, setting,
                   std::to_string(number) + " is too small (at least " + std::to_string(low) + ")");
    } else {
        out = static_cast<int32_t>(number);
    }
}

void ReadNumber(Reader& reader, const toml::node& node, const std::string& setting, double low,
                double high, double& out) {
    const std::string range = "a number from " + Decimal(low) + " to " + Decimal(high);
    double number = 0;
    // Integers and floats are both accepted, so mouse_sensitivity = 1 reads as 1.0.
    if (const auto* whole = node.as_integer()) {
        number = static_cast<double>(whole->get());
    } else if (const auto* real = node.as_floating_point()) {
        number = real->get();
    } else {
        reader.Say(node, setting, Shown(node) + " is not " + range);
        return;
    }
    // The range test is negated so that nan, which fails every comparison, is refused too; inf
    // falls outside any finite range.
    if (!(number >= low && number <= high)) {
        reader.Say(node, setting, Shown(node) + " is not " + range);
        return;
    }
    out = number;
}

// Only the exact strings ro and en are taken; case is not folded, so "EN" is reported.
void ReadLanguage(Reader& reader, const toml::node& node, Language& out) {
    const auto* value = node.as_string();
    if (value != nullptr && value->get() == "ro") {
        out = Language::Romanian;
    } else if (value != nullptr && value->get() == "en") {
        out = Language::English;
    } else {
        reader.Say(node, "language", Shown(node) + " is not \"ro\" (Romanian) or \"en\" (English)");
    }
}

// Where the keys of each row came from, for settling two rows that share a key.
struct KeysRead {
    // Indexed by binding row; a row the file did not name, or whose value was refused, stays false
    // and counts as still holding its default in SettleSharedKeys.
    bool fromFile[kBindingRowCount] = {};
    // The node each row was read from, so a later message can give its line; these point into the
    // parsed tree and are used only during the same ReadKeysTable call.
    const toml::node* node[kBindingRowCount] = {};
};

// One binding: a list of up to two key names (or one name alone; [] for none).
void ReadKeys(Reader& reader, const toml::node& node, const std::string& setting, int row,
              input::Bindings& bindings, KeysRead& read) {
    // The keys are gathered here and copied into the bindings only when every name passes, so one
    // bad name in a list leaves the whole binding at its default.
    Key keys[input::kKeysPerBinding] = {Key::None, Key::None};
    int count = 0;
    const auto take = [&](const toml::node& name) {
        const auto* text = name.as_string();
        if (text == nullptr) {
            reader.Say(node, setting, Shown(name) + " is not a key's name");
            return false;
        }
        const Key key = KeyFromName(text->get());
        if (key == Key::None) {
            reader.Say(node, setting,
                       Shown(name) + " is not a key's name (keys are named by their place, " +
                           "as \"KeyH\", \"Tab\" or \"F1\")");
            return false;
        }
        // Checked after the name is known good, so ["KeyA", "KeyB", "KeyC"] stops at the third
        // name with this message.
        if (count >= input::kKeysPerBinding) {
            reader.Say(node, setting, "more than two keys");
            return false;
        }
        keys[count++] = key;
        return true;
    };
    // An empty list takes nothing and falls through with count 0, which clears both keys; a bare
    // string goes through take once.
    if (const auto* list = node.as_array()) {
        for (const toml::node& name : *list) {
            if (!take(name)) return;
        }
    } else if (!take(node)) {
        return;
    }
    // ["KeyH", "KeyH"] keeps one key rather than binding the same key twice.
    if (count == 2 && keys[0] == keys[1]) keys[1] = Key::None;
    Key* bound = BindingKeys(bindings, row);
    for (int i = 0; i < input::kKeysPerBinding; ++i)
        bound[i] = keys[i];
    // Recorded even when the binding is empty, so an explicit [] still counts as the player's
    // choice.
    read.fromFile[row] = true;
    read.node[row] = &node;
}

// A key may do one thing where contexts meet. The file's bindings come first, in
// the order of the table (a later one that repeats a key loses it, with a line);
// a default that meets a key the file gave elsewhere gives it up quietly: the
// player moved that key on purpose.
void SettleSharedKeys(Reader& reader, input::Bindings& bindings, const KeysRead& read) {
    // Pass 0 settles the rows the file named, each against file rows with a lower row number; pass
    // 1 checks the rows still at their defaults against every file row, never against other
    // defaults.
    for (int pass = 0; pass < 2; ++pass) {
        const bool fileRows = pass == 0;
        for (int row = 0; row < kBindingRowCount; ++row) {
            if (read.fromFile[row] != fileRows) continue;
            Key* keys = BindingKeys(bindings, row);
            const input::Context context = BindingContext(bindings, row);
            for (int i = 0; i < input::kKeysPerBinding; ++i) {
                if (keys[i] == Key::None) continue;
                for (int other = 0; other < kBindingRowCount; ++other) {
                    // Skips the row itself, rows at their defaults, and, in pass 0, file rows
                    // numbered after it, so of two file rows that share a key the lower one keeps
                    // it.
                    if (other == row || !read.fromFile[other] || (fileRows && other > row)) {
                        continue;
                    }
                    // Only contexts that meet can clash; the same key in two rows whose contexts
                    // do not meet is kept in both.
                    if (!ContextsMeet(context, BindingContext(bindings, other))) continue;
                    const Key* theirs = BindingKeys(bindings, other);
                    if (theirs[0] != keys[i] && theirs[1] != keys[i]) continue;
                    if (fileRows) {
                        reader.report.lines.push_back(
                            std::string(reader.file) + ":" +
                            std::to_string(read.node[row]->source().begin.line) + ": keys." +
                            std::string(BindingName(row)) + ": " + std::string(KeyName(keys[i])) +
                            " already does " + std::string(BindingName(other)) + "; left out");
                    }
                    // Once this key is dropped, the break ends the search for it and the loop
                    // moves on to the row's next key.
                    keys[i] = Key::None;
                    break;
                }
            }
            // The keys left close up, so the binding reads the same once written back.
            if (keys[0] == Key::None) std::swap(keys[0], keys[1]);
        }
    }
}

void ReadKeysTable(Reader& reader, const toml::table& table, input::Bindings& bindings) {
    KeysRead read;
    for (const auto& [key, node] : table) {
        const std::string setting = Path("keys", key.str());
        // An unknown binding name is warned about and skipped.
        const int row = BindingRowNamed(key.str());
        if (row == kNoRow) {
            reader.Unknown(node, setting);
            continue;
        }
        ReadKeys(reader, node, setting, row, bindings, read);
    }
    // Run once, after every row is read, because a clash can involve a row that appears later in
    // the file.
    SettleSharedKeys(reader, bindings, read);
}

void ReadPadButtons(Reader& reader, const toml::table& table, input::Bindings& bindings) {
    for (const auto& [key, node] : table) {
        const std::string setting = Path("gamepad.buttons", key.str());
        int button = 0;
        while (button < input::kPadButtonCount &&
               PadButtonName(static_cast<input::PadButton>(button)) != key.str()) {
            ++button;
        }
        if (button == input::kPadButtonCount) {
            reader.Unknown(node, setting);
            continue;
        }
        const auto* name = node.as_string();
        const int row = name != nullptr ? BindingRowNamed(name->get()) : kNoRow;
        // "" unbinds the button; a string that names no row, or a value that is not a string, is
        // reported, and the button keeps its binding.
        if (name != nullptr && name->get().empty()) {
            bindings.pad[button] = {0, input::Action::Count};
        } else if (row == kNoRow) {
            reader.Say(
                node, setting,
                Shown(node) + " is not something to do (a name of the [keys] table, or \"\")");
        } else {
            bindings.pad[button] = PadBindingOfRow(row);
        }
    }
}

// A table the file must hold as a table; false (with a line) when it holds something else.
const toml::table* TableAt(Reader& reader, const toml::node& node, const std::string& setting) {
    // Returns null on a mismatch so the caller skips the whole section: window = 3 reports
    // "window: 3 is not a table" and reads nothing from it.
    const toml::table* table = node.as_table();
    if (table == nullptr) reader.Say(node, setting, Shown(node) + " is not a table");
    return table;
}

void ReadWindow(Reader& reader, const toml::table& table, PlayerSettings& settings) {
    SessionSettings& s = settings.session;
    for (const auto& [key, node] : table) {
        const std::string setting = Path("window", key.str());
        if (key == "width") {
            ReadWhole(reader, node, setting, kMinWindowWidth, kMaxWindowSide, s.windowWidth);
        } else if (key == "height") {
            ReadWhole(reader, node, setting, kMinWindowHeight, kMaxWindowSide, s.windowHeight);
        } else if (key == "scale") {
            ReadWhole(reader, node, setting, 0, kMaxScale, settings.scale);
        } else if (key == "fullscreen") {
            ReadBool(reader, node, setting, s.fullscreen);
        } else {
            reader.Unknown(node, setting);
        }
    }
}

void ReadSound(Reader& reader, const toml::table& table, SessionSettings& s) {
    for (const auto& [key, node] : table) {
        const std::string setting = Path("sound", key.str());
        if (key == "volume") {
            ReadWhole(reader, node, setting, 0, 100, s.volume);
        } else if (key == "mute") {
            ReadBool(reader, node, setting, s.mute);
        } else {
            reader.Unknown(node, setting);
        }
    }
}

void ReadControls(Reader& reader, const toml::table& table, SessionSettings& s) {
    for (const auto& [key, node] : table) {
        const std::string setting = Path("controls", key.str());
        if (key == "mouse_sensitivity") {
            ReadNumber(reader, node, setting, 0.25, 4.0, s.mouseSensitivity);
        } else if (key == "invert_pitch") {
            ReadBool(reader, node, setting, s.invertPitch);
        } else if (key == "classic_keys") {
            ReadBool(reader, node, setting, s.classicKeys);
        } else if (key == "classic_mouse") {
            ReadBool(reader, node, setting, s.classicMouse);
        } else if (key == "rewind_seconds") {
            ReadWhole(reader, node, setting, 0, kMostRewindSeconds, s.rewindSeconds);
        } else {
            reader.Unknown(node, setting);
        }
    }
}

void ReadGamepad(Reader& reader, const toml::table& table, PlayerSettings& settings) {
    for (const auto& [key, node] : table) {
        const std::string setting = Path("gamepad", key.str());
        if (key == "dead_zone") {
            // dead_zone accepts values from 0 to 0.9; a whole 0 reads as 0.0.
            ReadNumber(reader, node, setting, 0.0, 0.9, settings.session.padDeadZone);
        } else if (key == "buttons") {
            if (const toml::table* buttons = TableAt(reader, node, setting)) {
                ReadPadButtons(reader, *buttons, settings.bindings);
            }
        } else {
            reader.Unknown(node, setting);
        }
    }
}

// The score server: an address and a name, each checked as the server would.
void ReadServer(Reader& reader, const toml::table& table, PlayerSettings& settings) {
    for (const auto& [key, node] : table) {
        const std::string setting = Path("server", key.str());
        // Both keys share one path: url is checked by ServerUrlProblem and name by
        // PlayerNameProblem.
        const bool url = key == "url";
        if (!url && key != "name") {
            reader.Unknown(node, setting);
            continue;
        }
        const auto* value = node.as_string();
        if (value == nullptr) {
            reader.Say(node, setting, Shown(node) + " is not text");
            continue;
        }
        const std::string& text = value->get();
        // "" leaves it unset: the game sends nowhere.
        const std::string problem = text.empty() ? ""
                                    : url        ? ServerUrlProblem(text)
                                                 : PlayerNameProblem(text);
        if (!problem.empty()) {
            reader.Say(node, setting, Shown(node) + " " + problem);
            continue;
        }
        (url ? settings.serverUrl : settings.playerName) = text;
    }
}

// The flight log: on or off.
void ReadLog(Reader& reader, const toml::table& table, PlayerSettings& settings) {
    for (const auto& [key, node] : table) {
        const std::string setting = Path("log", key.str());
        if (key == "keep_flights") {
            ReadBool(reader, node, setting, settings.keepFlights);
        } else {
            reader.Unknown(node, setting);
        }
    }
}

// The version first: a newer file's unknown settings are no surprise.
void ReadVersion(Reader& reader, const toml::table& root) {
    // Looked up directly rather than met during the walk of the root, so keys visited before
    // version are not warned about before newer is known.
    const toml::node* node = root.get("version");
    if (node == nullptr) return;
    int32_t version = kSettingsVersion;
    // A bad version, such as 0 or "2", is reported and leaves version at kSettingsVersion, so the
    // file is read as this version's.
    ReadWhole(reader, *node, "version", 1, INT32_MAX, version);
    // Equal or older versions are read as usual; only a higher number turns on newer and its one
    // warning.
    if (version <= kSettingsVersion) return;
    reader.newer = true;
    reader.report.lines.push_back(std::string(reader.file) +
                                  ": warning: written by a newer version (" +
                                  std::to_string(version) + "); reading what this one knows");
}

// toml++ 3.3 reaches a __builtin_unreachable when it asks whether some
// characters are whitespace (U+00A1 to U+0499, U+2C5E to U+3057, U+FB26 to
// U+FEFE, those its table leaves to a switch without a case). It asks outside
// strings, and on its way to an error message, so a file must never bring one
// there: each is read as U+FFFD, which it answers for. They are no whitespace,
// and TOML allows them only in strings and comments, where the settings never
// need them.
bool UnsafeForTomlplusplus(char32_t c) {
    if (c < 0xA0 || c > 0xFEFF) return false;
    // Splits 0xA0 to 0xFEFF into spans of 0x3FA code points; the highest span, (0xFEFF - 0xA0) /
    // 0x3FA, is 63, so the shift below stays within 64 bits.
    const uint64_t child = (c - 0xA0) / 0x3FA;
    if (((1ull << child) & 0x7FFFFFFFFFFFF75Eull) != 0) return false;
    if (c == 0xA0 || c == 0x3000 || c == 0xFEFF) return false;
    return child != 5 && child != 7;
}

std::string SafeForParsing(std::string_view text) {
    std::string safe;
    safe.reserve(text.size());
    // Decodes UTF-8 by hand: the lead byte gives the length and its payload bits, and each
    // continuation byte adds six more.
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // Lead byte 0xE3 gives length 3 and payload 0xE3 & (0x7F >> 3) = 0x03.
        const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        // A sequence cut short by the end of the text, or by a byte that is not of the form
        // 10xxxxxx, is not whole; only its first byte is copied and the scan moves on by one byte.
        bool whole = i + length <= text.size();
        for (size_t k = 1; whole && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            whole = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // Single bytes are never replaced; only a whole multibyte sequence for a flagged code
        // point becomes the three bytes of U+FFFD, and no newline changes, so line numbers in
        // messages still match the file.
        if (whole && length > 1 && UnsafeForTomlplusplus(c)) {
            safe += "\xEF\xBF\xBD";
        } else {
            safe.append(text.substr(i, whole ? length : 1));
        }
        i += whole ? length : 1;
    }
    return safe;
}

}  // namespace

void ReadSettingsText(std::string_view text, std::string_view fileName, PlayerSettings& settings,
                      SettingsReport& report) {
    // Cleared first, so the report describes this text alone even when the caller reuses it.
    report = {};
    const std::string safe = SafeForParsing(text);
    toml::parse_result parsed = toml::parse(safe, fileName);
    if (!parsed) {
        const toml::parse_error& error = parsed.error();
        std::string description(error.description());
        // Newlines in the parser's description become spaces, so the error stays a single report
        // line.
        for (char& c : description) {
            if (c == '\n' || c == '\r') c = ' ';
        }
        // Settings are left as they came in, so the defaults stand; unreadable tells the caller
        // that nothing was read.
        report.unreadable = true;
        report.lines.push_back(std::string(fileName) + ":" +
                               std::to_string(error.source().begin.line) +
                               ": not a settings file (" + description +
                               "); the defaults apply and the file is left as it is");
        return;
    }
    Reader reader{fileName, report};
    const toml::table& root = parsed.table();
    ReadVersion(reader, root);
    for (const auto& [key, node] : root) {
        const std::string setting(key.str());
        if (key == "version") continue;
        if (key == "language") {
            ReadLanguage(reader, node, settings.session.language);
            continue;
        }
        // A known name holding something other than a table is reported by TableAt and skipped
        // whole.
        const bool known = key == "window" || key == "sound" || key == "controls" ||
                           key == "keys" || key == "gamepad" || key == "server" || key == "log";
        if (!known) {
            reader.Unknown(node, setting);
            continue;
        }
        const toml::table* table = TableAt(reader, node, setting);
        if (table == nullptr) continue;
        if (key == "window") ReadWindow(reader, *table, settings);
        if (key == "sound") ReadSound(reader, *table, settings.session);
        if (key == "controls") ReadControls(reader, *table, settings.session);
        if (key == "keys") ReadKeysTable(reader, *table, settings.bindings);
        if (key == "gamepad") ReadGamepad(reader, *table, settings);
        if (key == "server") ReadServer(reader, *table, settings);
        if (key == "log") ReadLog(reader, *table, settings);
    }
}

namespace {

// The table at key in parent, made anew when the file held something else there.
toml::table& TableIn(toml::table& parent, std::string_view key) {
    // An existing table keeps its entries, including ones this version does not know; only a value
    // that is not a table is replaced.
    if (toml::table* table = parent.get_as<toml::table>(key)) return *table;
    parent.insert_or_assign(key, toml::table{});
    return *parent.get_as<toml::table>(key);
}

// Empty slots are skipped, so a binding with no keys is written as [] and one with a single key as
// a one-item list, and ReadKeys reads both back.
toml::array KeyList(const Key* keys) {
    toml::array list;
    for (int i = 0; i < input::kKeysPerBinding; ++i) {
        if (keys[i] != Key::None) list.push_back(std::string(KeyName(keys[i])));
    }
    return list;
}

}  // namespace

std::string WriteSettingsText(const PlayerSettings& settings, std::string_view original) {
    toml::table root;
    int64_t version = kSettingsVersion;
    if (!original.empty()) {
        // Parsed without a file name because no message is made here; unreadable text leaves root
        // empty, and everything is then written from the settings alone.
        toml::parse_result parsed = toml::parse(SafeForParsing(original));
        if (parsed) root = std::move(parsed).table();
        // The version rises to the file's when that is higher, so a newer file still says it is
        // newer after this version rewrites it.
        if (const auto* read = root.get_as<int64_t>("version")) {
            if (read->get() > version) version = read->get();
        }
    }
    const SessionSettings& s = settings.session;
    // insert_or_assign overwrites the known settings in place; keys not written here stay as the
    // original had them.
    root.insert_or_assign("version", version);
    root.insert_or_assign("language", s.language == Language::English ? "en" : "ro");

    toml::table& window = TableIn(root, "window");
    window.insert_or_assign("width", int64_t{s.windowWidth});
    window.insert_or_assign("height", int64_t{s.windowHeight});
    window.insert_or_assign("scale", int64_t{settings.scale});
    window.insert_or_assign("fullscreen", s.fullscreen);

    toml::table& sound = TableIn(root, "sound");
    sound.insert_or_assign("volume", int64_t{s.volume});
    sound.insert_or_assign("mute", s.mute);

    toml::table& controls = TableIn(root, "controls");
    controls.insert_or_assign("mouse_sensitivity", s.mouseSensitivity);
    controls.insert_or_assign("invert_pitch", s.invertPitch);
    controls.insert_or_assign("classic_keys", s.classicKeys);
    controls.insert_or_assign("classic_mouse", s.classicMouse);
    controls.insert_or_assign("rewind_seconds", int64_t{s.rewindSeconds});

    toml::table& keys = TableIn(root, "keys");
    for (int row = 0; row < kBindingRowCount; ++row)
        keys.insert_or_assign(BindingName(row), KeyList(BindingKeys(settings.bindings, row)));

    toml::table& gamepad = TableIn(root, "gamepad");
    gamepad.insert_or_assign("dead_zone", s.padDeadZone);
    toml::table& buttons = TableIn(gamepad, "buttons");
    for (int button = 0; button < input::kPadButtonCount; ++button) {
        // A button whose binding matches no row is written as "", which ReadPadButtons reads back
        // as unbound.
        const int row = PadBindingRow(settings.bindings.pad[button]);
        buttons.insert_or_assign(PadButtonName(static_cast<input::PadButton>(button)),
                                 std::string(row == kNoRow ? "" : BindingName(row)));
    }

    toml::table& server = TableIn(root, "server");
    server.insert_or_assign("url", settings.serverUrl);
    server.insert_or_assign("name", settings.playerName);
    TableIn(root, "log").insert_or_assign("keep_flights", settings.keepFlights);

    std::ostringstream text;
    text << "# Rotorfire's settings: the README's \"Settings\" says what each one does.\n"
            "# The game rewrites this file when a setting changes in the game; it keeps\n"
            "# settings it does not know, but not comments.\n\n"
         << toml::toml_formatter(root, toml::format_flags::none) << "\n";
    return text.str();
}
