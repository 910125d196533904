// The settings file's text: what each line sets, one clear line for each bad one
// with everything else still read, a text that is not TOML refused whole, and a
// rewrite that keeps what this version does not know.
#include "settings/settings_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/keys.h"

namespace {

// Every report line must begin with this path and a colon, so the tests match on that prefix.
constexpr const char* kFile = "/home/p/.config/rotorfire/settings.toml";

struct Read {
    PlayerSettings settings;
    SettingsReport report;
};

// Reads text as the file at kFile into default-constructed settings and a fresh report, returning
// both together.
Read ReadText(const std::string& text) {
    Read read;
    ReadSettingsText(text, kFile, read.settings, read.report);
    return read;
}

int Row(const char* name) {
    return BindingRowNamed(name);
}

TEST(SettingsText, EverySettingIsRead) {
    const Read read = ReadText(R"(
version = 1
language = "en"
[window]
width = 960
height = 600
scale = 0
fullscreen = true
[sound]
volume = 40
mute = true
[controls]
mouse_sensitivity = 2.5
invert_pitch = true
classic_keys = true
classic_mouse = true
[keys]
map = ["Tab"]
gun = ["ControlRight", "KeyF"]
pause = "Backquote"
[gamepad]
dead_zone = 0.2
[gamepad.buttons]
Y = "cockpit"
Start = ""
[server]
url = "http://scores.example:8080"
name = "Ace <3"
[log]
keep_flights = false
)");
    // The streamed message is built only when the check fails, so front() is never called on an
    // empty list; the same holds wherever this pattern recurs below.
    EXPECT_TRUE(read.report.lines.empty()) << read.report.lines.front();
    const SessionSettings& s = read.settings.session;
    EXPECT_EQ(s.language, Language::English);
    EXPECT_EQ(s.windowWidth, 960);
    EXPECT_EQ(s.windowHeight, 600);
    EXPECT_TRUE(s.fullscreen && s.mute && s.invertPitch && s.classicKeys && s.classicMouse);
    EXPECT_EQ(s.volume, 40);
    EXPECT_EQ(s.mouseSensitivity, 2.5);
    EXPECT_EQ(s.padDeadZone, 0.2);
    const input::Bindings& b = read.settings.bindings;
    // A list of one key fills place 0 and leaves place 1 as Key::None.
    EXPECT_EQ(BindingKeys(b, Row("map"))[0], Key::Tab);
    EXPECT_EQ(BindingKeys(b, Row("map"))[1], Key::None);
    EXPECT_EQ(BindingKeys(b, Row("gun"))[1], Key::F);
    // pause is a bare string rather than a list and still counts as one key.
    EXPECT_EQ(BindingKeys(b, Row("pause"))[0], Key::Backquote);
    EXPECT_EQ(BindingKeys(b, Row("pause"))[1], Key::None);
    EXPECT_EQ(PadBindingRow(b.pad[static_cast<int>(input::PadButton::Y)]), Row("cockpit"));
    // An empty string unbinds the pad button, leaving kNoRow.
    EXPECT_EQ(PadBindingRow(b.pad[static_cast<int>(input::PadButton::Start)]), kNoRow);
    EXPECT_EQ(BindingKeys(b, Row("cockpit"))[0], Key::C) << "what the file leaves out stays";
    EXPECT_EQ(read.settings.serverUrl, "http://scores.example:8080");
    EXPECT_EQ(read.settings.playerName, "Ace <3");
    EXPECT_FALSE(read.settings.keepFlights);
}

struct BadCase {
    const char* name;
    const char* line;  // the bad line, third of the file
    const char* says;  // in the one line of the report, after "FILE:3: "
};

// Each bad line is one line naming the file, the line and the setting; the
// setting keeps its default and the good lines round it apply.
TEST(SettingsText, EachBadValueIsOneLineAndTheRestApplies) {
    const BadCase cases[] = {
        {"a word for a number", "[window]\nwidth = \"wide\"",
         "window.width: \"wide\" is not a whole number"},
        {"too big", "[window]\nwidth = 99999", "window.width: 99999 is too big (at most 16384)"},
        {"too small", "[window]\nheight = 100", "window.height: 100 is too small (at least 200)"},
        {"a fraction for a whole number", "[sound]\nvolume = 50.5",
         "sound.volume: 50.5 is not a whole number"},
        {"out of range", "[controls]\nmouse_sensitivity = 9",
         "controls.mouse_sensitivity: 9 is not a number from 0.25 to 4"},
        {"not a number", "[controls]\nmouse_sensitivity = inf",
         "controls.mouse_sensitivity: inf is not a number"},
        {"a number for a switch", "[sound]\nmute = 1", "sound.mute: 1 is not true or false"},
        {"an unknown key name", "[keys]\nmap = [\"KeyHH\"]",
         "keys.map: \"KeyHH\" is not a key's name"},
        {"a number for a key", "[keys]\nmap = [7]", "keys.map: 7 is not a key's name"},
        {"three keys", "[keys]\nmap = [\"KeyH\", \"Tab\", \"KeyJ\"]",
         "keys.map: more than two keys"},
        {"a table that is not", "#\nsound = 3", "sound: 3 is not a table"},
        {"a pad button's action", "[gamepad.buttons]\nA = \"fly\"",
         "gamepad.buttons.A: \"fly\" is not something to do"},
        {"a dead zone too wide", "[gamepad]\ndead_zone = 0.95",
         "gamepad.dead_zone: 0.95 is not a number from 0 to 0.9"},
        {"a server that is no web address", "[server]\nurl = \"ftp://scores\"",
         "server.url: \"ftp://scores\" is not an http:// or https:// address"},
        {"a server without a host", "[server]\nurl = \"http://:8080\"",
         "server.url: \"http://:8080\" names no host"},
        {"a name too long", "[server]\nname = \"Seventeen letters\"",
         "server.name: \"Seventeen letters\" is not 1 to 16 characters"},
        {"a name of spaces", "[server]\nname = \"   \"", "server.name: \"   \" is only spaces"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const bool controls = std::string(c.line).find("controls") != std::string::npos;
        const Read read = ReadText(
            std::string("language = \"en\"\n") + c.line +
            (controls ? "\n[sound]\nmute = true\n" : "\n[controls]\ninvert_pitch = true\n"));
        // Exactly one report line, and the file still counts as readable.
        ASSERT_EQ(read.report.lines.size(), 1u);
        EXPECT_FALSE(read.report.unreadable);
        EXPECT_EQ(read.report.lines[0].rfind(std::string(kFile) + ":3: " + c.says, 0), 0u)
            << read.report.lines[0];
        EXPECT_NE(read.report.lines[0].find("the default applies"), std::string::npos);
        EXPECT_EQ(read.settings.session.language, Language::English) << "the line before";
        EXPECT_TRUE(controls ? read.settings.session.mute : read.settings.session.invertPitch)
            << "the lines after";
        // A default-constructed PlayerSettings gives the values the bad line's setting must keep;
        // width, volume and sensitivity cover the cases on those settings, and map's H covers the
        // key cases.
        const PlayerSettings defaults;
        EXPECT_EQ(read.settings.session.windowWidth, defaults.session.windowWidth);
        EXPECT_EQ(read.settings.session.volume, defaults.session.volume);
        EXPECT_EQ(read.settings.session.mouseSensitivity, defaults.session.mouseSensitivity);
        EXPECT_EQ(BindingKeys(read.settings.bindings, Row("map"))[0], Key::H);
    }
    const Read language = ReadText("language = \"fr\"\n");
    ASSERT_EQ(language.report.lines.size(), 1u);
    EXPECT_EQ(language.report.lines[0].rfind(std::string(kFile) + ":1: language: \"fr\" is not", 0),
              0u)
        << language.report.lines[0];
}

TEST(SettingsText, ATextThatIsNotTomlIsOneLineWithItsLineAndTheDefaults) {
    const Read read = ReadText("language = \"en\"\n[window]\nwidth = = 3\n");
    EXPECT_TRUE(read.report.unreadable);
    ASSERT_EQ(read.report.lines.size(), 1u);
    const std::string& line = read.report.lines[0];
    EXPECT_EQ(line.rfind(std::string(kFile) + ":3: not a settings file (", 0), 0u) << line;
    EXPECT_NE(line.find("the file is left as it is"), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos);
    // Even the good language line before the break is dropped, leaving the default Romanian.
    EXPECT_EQ(read.settings.session.language, Language::Romanian) << "nothing of it applies";
}

// Letters beyond ASCII read well in comments and strings, and never upset the
// reader where TOML allows none (some once made the library misbehave).
TEST(SettingsText, LettersBeyondAsciiAreReadSafely) {
    // A comment holding letters beyond ASCII must cause no report line, and the setting after it
    // still applies.
    const Read comment =
        ReadText("# Setari: \xC4\x83 \xC3\xAE \xC8\x99 \xC8\x9B\nlanguage = \"en\"\n");
    EXPECT_TRUE(comment.report.lines.empty()) << comment.report.lines.front();
    EXPECT_EQ(comment.settings.session.language, Language::English);
    const Read word = ReadText("language = \"rom\xC3\xA2n\xC4\x83\"\n");
    ASSERT_EQ(word.report.lines.size(), 1u);
    EXPECT_NE(word.report.lines[0].find(":1: language: "), std::string::npos);
    // Each of these texts must be refused whole, with its one line and nothing more.
    for (const char* text :
         {"\xEF\xBB\x9F", "v= 1_\"\xEF\xBB\xBBus", "a = \xC3\xA9", "\xE3\x80\x81 = 1"}) {
        const Read odd = ReadText(text);
        EXPECT_TRUE(odd.report.unreadable) << text;
        EXPECT_EQ(odd.report.lines.size(), 1u);
    }
}

TEST(SettingsText, UnknownSettingsAreWarningsAndKeptOnRewrite) {
    const std::string text =
        "colour = \"green\"\n[window]\nwidth = 800\nvsync = true\n"
        "[keys]\nwarp = [\"Backspace\"]\n[server]\nport = 7000\n";
    // Four settings here are unknown: colour at the top, window.vsync, keys.warp and server.port.
    const Read read = ReadText(text);
    ASSERT_EQ(read.report.lines.size(), 4u);
    EXPECT_EQ(read.report.lines[0],
              std::string(kFile) + ":1: warning: unknown setting colour, kept as it is");
    EXPECT_EQ(read.settings.session.windowWidth, 800);

    PlayerSettings changed = read.settings;
    // Rewriting from the original text with one value changed must carry every unknown setting
    // over, as the four warnings on rereading show.
    changed.session.volume = 30;
    const Read again = ReadText(WriteSettingsText(changed, text));
    EXPECT_EQ(again.report.lines.size(), 4u) << "every unknown setting is still there";
    EXPECT_EQ(again.settings.session.volume, 30);
    EXPECT_EQ(again.settings.session.windowWidth, 800);
}

TEST(SettingsText, ANewerVersionIsReadForWhatThisOneKnows) {
    const std::string text =
        "version = 7\n[keys]\nmap = [\"Tab\"]\nrewind = [\"Backspace\"]\n"
        "[replay]\nspeed = 2\n";
    const Read read = ReadText(text);
    // The only line is the version warning; rewind and [replay] raise no unknown-setting warnings
    // under a newer version.
    ASSERT_EQ(read.report.lines.size(), 1u);
    // This warning names the file but no line number.
    EXPECT_EQ(read.report.lines[0], std::string(kFile) +
                                        ": warning: written by a newer version (7); reading what "
                                        "this one knows");
    EXPECT_EQ(BindingKeys(read.settings.bindings, Row("map"))[0], Key::Tab);
    // The rewrite keeps the newer version number and the settings this version does not know.
    const std::string rewritten = WriteSettingsText(read.settings, text);
    EXPECT_NE(rewritten.find("version = 7"), std::string::npos) << rewritten;
    EXPECT_NE(rewritten.find("rewind"), std::string::npos);
    EXPECT_NE(rewritten.find("speed = 2"), std::string::npos);
}

TEST(SettingsText, WhatIsWrittenReadsBackTheSame) {
    PlayerSettings settings;
    settings.session.language = Language::English;
    // 0.75 and 0.3 lie within the 0.25 to 4 and 0 to 0.9 ranges the reader enforces, so both must
    // read back unchanged.
    settings.session.mouseSensitivity = 0.75;
    settings.session.padDeadZone = 0.3;
    settings.scale = 3;
    BindKey(settings.bindings, Row("map"), 0, Key::Tab);
    // Writing to the binding array directly leaves pause with no second key, which the writer must
    // express and the reader restore.
    BindingKeys(settings.bindings, Row("pause"))[1] = Key::None;
    // Pad button 0 is set to the help row through PadBindingOfRow, which PadBindingRow must turn
    // back into that row below.
    settings.bindings.pad[0] = PadBindingOfRow(Row("help"));
    settings.keepFlights = false;
    // An empty original text means the writer produces the whole file from the settings alone.
    const Read read = ReadText(WriteSettingsText(settings, ""));
    EXPECT_TRUE(read.report.lines.empty()) << read.report.lines.front();
    EXPECT_EQ(read.settings.session.language, Language::English);
    EXPECT_EQ(read.settings.session.mouseSensitivity, 0.75);
    EXPECT_EQ(read.settings.session.padDeadZone, 0.3);
    EXPECT_EQ(read.settings.scale, 3);
    // Both places of every row are compared, so a key lost or moved anywhere in the rewrite shows
    // up under its row's name.
    for (int row = 0; row < kBindingRowCount; ++row) {
        SCOPED_TRACE(BindingName(row));
        EXPECT_EQ(BindingKeys(read.settings.bindings, row)[0],
                  BindingKeys(settings.bindings, row)[0]);
        EXPECT_EQ(BindingKeys(read.settings.bindings, row)[1],
                  BindingKeys(settings.bindings, row)[1]);
    }
    EXPECT_EQ(PadBindingRow(read.settings.bindings.pad[0]), Row("help"));
    EXPECT_FALSE(read.settings.keepFlights);
}

// A key the file gives two things to do where they meet stays with the first;
// a default that meets a key the file moved gives it up without a word.
TEST(SettingsText, AKeyGivenTwiceStaysWithTheFirst) {
    const Read read = ReadText(
        "[keys]\nmap = [\"KeyC\"]\ncockpit = [\"KeyC\", \"KeyV\"]\n"
        "quit = [\"KeyQ\"]\nthrottle_up = [\"KeyP\"]\n");
    ASSERT_EQ(read.report.lines.size(), 1u);
    // The clash within the file is reported; the default that lost P is not.
    EXPECT_EQ(read.report.lines[0],
              std::string(kFile) + ":3: keys.cockpit: KeyC already does map; left out");
    const input::Bindings& b = read.settings.bindings;
    EXPECT_EQ(BindingKeys(b, Row("map"))[0], Key::C);
    // The keys left close up, as the file would write them back.
    EXPECT_EQ(BindingKeys(b, Row("cockpit"))[0], Key::V);
    EXPECT_EQ(BindingKeys(b, Row("cockpit"))[1], Key::None);
    EXPECT_EQ(BindingKeys(b, Row("pause"))[0], Key::Pause) << "P went to the throttle";
    EXPECT_EQ(BindingKeys(b, Row("pause"))[1], Key::None);
    EXPECT_EQ(BindingKeys(b, Row("fly_same_world"))[0], Key::R)
        << "the summary's R meets no flight key";
}

struct BindCase {
    const char* name;
    const char* row;
    // place is 0 or 1, the row's first or second key.
    int place;
    Key key;
    const char* holder;  // the row that gave the key up, or ""
    Key holderGets;      // what it holds in that place afterwards
};

TEST(SettingsBindings, BindingAKeyTakenSwapsWhereTheyMeet) {
    const BindCase cases[] = {
        {"a free key", "map", 0, Key::Tab, "", Key::None},
        {"a flight key: swapped", "map", 0, Key::C, "cockpit", Key::H},
        {"a key anywhere: swapped", "map", 0, Key::M, "mute", Key::H},
        {"R from the flight's recentre, not the summary's", "map", 0, Key::R, "recentre", Key::H},
        {"an empty place gives nothing back", "map", 1, Key::C, "cockpit", Key::None},
        {"a swap that would clash elsewhere is no swap", "recentre", 0, Key::F1, "help", Key::None},
    };
    for (const BindCase& c : cases) {
        SCOPED_TRACE(c.name);
        input::Bindings bindings = input::DefaultBindings();
        // BindKey returns the row that held the key, or kNoRow when it was free; the holder
        // receives the bound row's old key in that place unless that would clash elsewhere, as the
        // last case shows.
        const int holder = BindKey(bindings, Row(c.row), c.place, c.key);
        EXPECT_EQ(BindingKeys(bindings, Row(c.row))[c.place], c.key);
        // An empty holder names a free key: nothing must be displaced.
        if (c.holder[0] == '\0') {
            EXPECT_EQ(holder, kNoRow);
            continue;
        }
        ASSERT_EQ(holder, Row(c.holder));
        // The holder's place 0 is checked whatever place was bound: when map's place 0 takes C,
        // map's old H goes to cockpit's place 0; binding map's empty place 1 gives cockpit
        // Key::None.
        EXPECT_EQ(BindingKeys(bindings, holder)[0], c.holderGets);
        // R must stay with fly_same_world through every swap, including the one that takes R from
        // recentre.
        EXPECT_EQ(BindingKeys(bindings, Row("fly_same_world"))[0], Key::R);
    }
}

}  // namespace
