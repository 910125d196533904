/*
 * Draws and drives two front-end screens, help and settings, on one shared overlay through the
 * single responder that UseFrontScreens installs. Respond receives Opened, Key and Closed events.
 * Opening help starts at page 0; opening settings clears the screen state and snapshots the
 * current settings as atOpen. Each handled key changes state and then redraws the whole picture.
 * Settings edits go to ChangeSettings and UseBindings at every step, while the stored file is
 * written only on close or through KeepSettingsNow, copying just what differs from the snapshot.
 */
#include "frontend/screens.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "frontend/texts.h"
#include "settings/settings_store.h"

namespace {

using input::Action;

// The layout: a box nearly as large as the screen, rows 9 pixels apart.
constexpr int32_t kBoxLeft = 4, kBoxTop = 3, kBoxRight = 315, kBoxBottom = 196;
constexpr int32_t kTitleY = 10;
constexpr int32_t kFirstRowY = 24;
constexpr int32_t kRowStep = 9;
// Seventeen rows fit between the title and the message: the last one sits at 24 + 9 * 16 = 168,
// above the message line at 180.
constexpr int kRowsShown = 17;
constexpr int32_t kMessageY = 180;
constexpr int32_t kFooterY = 190;
constexpr int32_t kLabelX = 10;
constexpr int32_t kFirstKeyX = 166;
constexpr int32_t kSecondKeyX = 242;
// Key names are cut to 9 characters, so at the 8 pixels a character that TextAt's shift implies,
// the first key column (72 pixels at most) stays clear of the second, 76 pixels to its right.
constexpr size_t kKeyColumnChars = 9;

// shown is the place on the screen, not the row index: shown 2 is at 24 + 18 = 42.
int32_t RowY(int shown) {
    return kFirstRowY + kRowStep * shown;
}

// Text whose left edge is at x, centred on row y like every text of the font.
void TextAt(Overlay& overlay, int32_t x, int32_t y, std::string_view text, uint8_t colour) {
    // OverlayText centres text on x, so moving the centre by half of 8 pixels a character puts the
    // left edge at x: "Volume" at x = 10 is centred at 34.
    OverlayText(overlay, x + 4 * static_cast<int32_t>(text.size()), y, text, colour);
}

// Truncates without any ellipsis; shorter text is returned unchanged.
std::string Fit(std::string text, size_t chars) {
    if (text.size() > chars) text.resize(chars);
    return text;
}

// The title is centred at x = 160, the middle of the box from 4 to 315.
void StartPicture(Overlay& overlay, const char* title) {
    ClearOverlay(overlay, true);
    OverlayBox(overlay, kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, Black);
    OverlayText(overlay, 160, kTitleY, title, Yellow);
}

// An unbound place shows the language's word for none rather than an empty column.
std::string KeyText(Key key, const FrontTexts& texts) {
    return key == Key::None ? texts.none : Fit(KeyLabel(key), kKeyColumnChars);
}

// ---- Help ------------------------------------------------------------------------

void BindingLine(Overlay& overlay, int shown, int row, Language language,
                 const input::Bindings& bindings) {
    const FrontTexts& texts = TextsFor(language);
    const Key* keys = BindingKeys(bindings, row);
    TextAt(overlay, kLabelX, RowY(shown), BindingLabel(row, language), White);
    TextAt(overlay, kFirstKeyX, RowY(shown), KeyText(keys[0], texts), LightGreen);
    // Help leaves the second column blank when it is unbound, whereas the settings screen shows
    // the none word for both places.
    if (keys[1] != Key::None) {
        TextAt(overlay, kSecondKeyX, RowY(shown), KeyText(keys[1], texts), LightGreen);
    }
}

// ---- Settings --------------------------------------------------------------------

enum Option {
    // Rows 0 to 8 of the settings screen in this order. OptionLabel's array must list its labels
    // in the same order, and kDeadZone is reached through the default branches of OptionValue and
    // ChangeOption, so a new option needs its own case there.
    kLanguage,
    kSensitivity,
    kInvertPitch,
    kClassicKeys,
    kClassicMouse,
    kVolume,
    kMute,
    kFullscreen,
    kDeadZone,
    kOptionCount
};
constexpr int kFirstBindingRow = kOptionCount;
// Binding rows follow the options, and the defaults row comes last: kSettingsRows is options plus
// bindings plus one.
constexpr int kDefaultsRow = kOptionCount + kBindingRowCount;
constexpr int kSettingsRows = kDefaultsRow + 1;

struct SettingsScreen {
    // Row index, kept within 0 to kSettingsRows - 1 by MoveCursor.
    int cursor;
    int top;    // the first row shown
    int place;  // which of a binding's two keys
    // True between Enter on a binding row and the next key, which becomes the binding.
    bool capturing;
    // The settings as they were when the screen opened; SaveSettingsScreen compares against it.
    SessionSettings atOpen;
    std::string message;
};

struct Screens {
    Overlay overlay;
    int helpPage;
    SettingsScreen settings;
    bool settingsUp;
};

// Zero-initialised once; Respond resets the settings part each time the screen opens.
Screens screens = {};

bool IsBinding(int row) {
    return row >= kFirstBindingRow && row < kDefaultsRow;
}

std::string OptionValue(int option, const SessionSettings& s, const FrontTexts& texts) {
    char text[32];
    switch (option) {
        case kLanguage:
            return texts.languageName;
        case kSensitivity:
            std::snprintf(text, sizeof(text), "%.2f", s.mouseSensitivity);
            return text;
        case kInvertPitch:
            return s.invertPitch ? texts.on : texts.off;
        case kClassicKeys:
            return s.classicKeys ? texts.on : texts.off;
        case kClassicMouse:
            return s.classicMouse ? texts.on : texts.off;
        case kVolume:
            std::snprintf(text, sizeof(text), "%d%%", s.volume);
            return text;
        case kMute:
            return s.mute ? texts.on : texts.off;
        case kFullscreen:
            return s.fullscreen ? texts.on : texts.off;
        default:
            // The dead zone is a fraction shown as a rounded percent: 0.06 gives 6.5, truncated to
            // 6%.
            std::snprintf(text, sizeof(text), "%d%%", static_cast<int>(s.padDeadZone * 100 + 0.5));
            return text;
    }
}

const char* OptionLabel(int option, const FrontTexts& texts) {
    // Indexed by option, so option must be below kOptionCount.
    const char* labels[kOptionCount] = {texts.language,    texts.sensitivity,  texts.invertPitch,
                                        texts.classicKeys, texts.classicMouse, texts.volume,
                                        texts.mute,        texts.fullscreen,   texts.deadZone};
    return labels[option];
}

double Stepped(double value, double step, int by, double low, double high) {
    // Snaps value to the nearest multiple of step before moving by steps, then clamps. For 1.1
    // with step 0.25: 4.4 + 0.5 truncates to 4, plus 1 gives 5, so the result is 1.25.
    const double next = (static_cast<int>(value / step + 0.5) + by) * step;
    return std::clamp(next, low, high);
}

// One step of an option, left (-1) or right (+1); a switch just flips.
void ChangeOption(int option, int by) {
    // Works on a copy of the whole settings and hands it back through ChangeSettings at the end.
    SessionSettings s = Settings();
    switch (option) {
        case kLanguage:
            // Toggles between the two languages whatever the direction.
            s.language = s.language == Language::English ? Language::Romanian : Language::English;
            break;
        case kSensitivity:
            s.mouseSensitivity = Stepped(s.mouseSensitivity, 0.25, by, 0.25, 4.0);
            break;
        case kInvertPitch:
            s.invertPitch = !s.invertPitch;
            break;
        case kClassicKeys:
            s.classicKeys = !s.classicKeys;
            break;
        case kClassicMouse:
            s.classicMouse = !s.classicMouse;
            break;
        case kVolume:
            // Steps of 10 clamped to 0..100: 95 + 10 gives 100, and 5 - 10 gives 0.
            s.volume = std::clamp(s.volume + 10 * by, 0, 100);
            break;
        case kMute:
            s.mute = !s.mute;
            break;
        case kFullscreen:
            s.fullscreen = !s.fullscreen;
            break;
        default:
            // Steps of 0.02 kept within 0 to 0.5.
            s.padDeadZone = Stepped(s.padDeadZone, 0.02, by, 0.0, 0.5);
            break;
    }
    ChangeSettings(s);
}

void DrawSettings() {
    const SettingsScreen& screen = screens.settings;
    const SessionSettings& s = Settings();
    const FrontTexts& texts = TextsFor(s.language);
    const input::Bindings& bindings = BindingsInUse();
    Overlay& overlay = screens.overlay;
    StartPicture(overlay, texts.settingsTitle);
    // Draws at most seventeen rows from top and stops after the defaults row.
    for (int shown = 0; shown < kRowsShown && screen.top + shown < kSettingsRows; ++shown) {
        const int row = screen.top + shown;
        const bool current = row == screen.cursor;
        const int32_t y = RowY(shown);
        // The highlight spans y - 5 to y + 4, the nine pixels of one row step.
        if (current) OverlayBox(overlay, kBoxLeft + 2, y - 5, kBoxRight - 2, y + 4, Blue);
        if (row < kOptionCount) {
            TextAt(overlay, kLabelX, y, OptionLabel(row, texts), White);
            TextAt(overlay, kFirstKeyX, y, OptionValue(row, s, texts),
                   current ? Yellow : LightGreen);
        } else if (IsBinding(row)) {
            const int binding = row - kFirstBindingRow;
            const Key* keys = BindingKeys(bindings, binding);
            // Binding labels are cut to 19 characters: 10 + 19 * 8 = 162, just left of the key
            // column at 166.
            TextAt(overlay, kLabelX, y, Fit(std::string(BindingLabel(binding, s.language)), 19),
                   White);
            for (int place = 0; place < input::kKeysPerBinding; ++place) {
                const bool chosen = current && place == screen.place;
                const std::string text =
                    chosen && screen.capturing ? "?" : KeyText(keys[place], texts);
                TextAt(overlay, place == 0 ? kFirstKeyX : kSecondKeyX, y, text,
                       chosen ? Yellow : LightGreen);
            }
        } else {
            TextAt(overlay, kLabelX, y, texts.defaults, current ? Yellow : White);
        }
    }
    // The capture prompt takes the message line while a key is awaited.
    const std::string message = screen.capturing ? texts.settingsCapture : screen.message;
    // Cut to 38 characters, about 304 pixels centred on 160, inside the box.
    OverlayText(overlay, 160, kMessageY, Fit(message, 38), LightRed);
    OverlayText(overlay, 160, kFooterY, texts.settingsFooter, LightGreen);
    ShowScreenOverlay(&overlay);
}

void MoveCursor(int by) {
    SettingsScreen& screen = screens.settings;
    // Home and End pass the full row count, which the clamp turns into the first or last row.
    screen.cursor = std::clamp(screen.cursor + by, 0, kSettingsRows - 1);
    if (screen.cursor < screen.top) screen.top = screen.cursor;
    // Scrolls just enough to keep the cursor on screen: cursor 17 with top 0 sets top to 1.
    if (screen.cursor >= screen.top + kRowsShown) screen.top = screen.cursor - kRowsShown + 1;
}

// The key in the chosen place of the current binding, saying so when another row
// had to give it up.
void Bind(Key key) {
    SettingsScreen& screen = screens.settings;
    // Capture is only started on a binding row, so this index lies within the bindings.
    const int row = screen.cursor - kFirstBindingRow;
    input::Bindings bindings = BindingsInUse();
    // Read before BindKey changes the bindings, so that a swap can be detected afterwards.
    const Key before = BindingKeys(bindings, row)[screen.place];
    // Gives the row that lost the key, or kNoRow when no other row held it.
    const int holder = BindKey(bindings, row, screen.place, key);
    UseBindings(bindings);
    screen.message.clear();
    if (holder == kNoRow) return;
    const Language language = Settings().language;
    const FrontTexts& texts = TextsFor(language);
    const std::string name = KeyLabel(key);
    const std::string holderLabel(BindingLabel(holder, language));
    const Key* given = BindingKeys(bindings, holder);
    char line[96];
    // When the displaced key now sits in the holder's binding, the two keys were swapped and all
    // three names are reported; otherwise the holder simply lost the key.
    if (before != Key::None && (given[0] == before || given[1] == before)) {
        std::snprintf(line, sizeof(line), texts.swapped, name.c_str(), holderLabel.c_str(),
                      KeyLabel(before).c_str());
    } else {
        std::snprintf(line, sizeof(line), texts.takenFrom, name.c_str(), holderLabel.c_str());
    }
    screen.message = line;
}

void BackToDefaults() {
    const PlayerSettings defaults = DefaultPlayerSettings();
    SessionSettings s = Settings();
    const SessionSettings& d = defaults.session;
    // Only these session fields return to their defaults; any other field of s stays as it is. The
    // bindings are replaced whole below.
    s.language = d.language;
    s.mouseSensitivity = d.mouseSensitivity;
    s.invertPitch = d.invertPitch;
    s.classicKeys = d.classicKeys;
    s.classicMouse = d.classicMouse;
    s.volume = d.volume;
    s.mute = d.mute;
    s.fullscreen = d.fullscreen;
    s.padDeadZone = d.padDeadZone;
    ChangeSettings(s);
    UseBindings(defaults.bindings);
    screens.settings.message = TextsFor(s.language).defaultsBack;
}

bool SettingsKey(Key key) {
    SettingsScreen& screen = screens.settings;
    const int row = screen.cursor;
    // While capturing, whatever key comes next is bound, except Escape, which cancels and leaves
    // the binding as it was.
    if (screen.capturing) {
        screen.capturing = false;
        if (key != Key::Escape) Bind(key);
        DrawSettings();
        return true;
    }
    switch (key) {
        case Key::Escape:
            CloseFrontScreen();
            return true;
        case Key::ArrowUp:
        case Key::ArrowDown:
        case Key::PageUp:
        case Key::PageDown: {
            // Page keys move by a screenful of 17 rows.
            const int step = key == Key::PageUp || key == Key::PageDown ? kRowsShown : 1;
            MoveCursor(key == Key::ArrowUp || key == Key::PageUp ? -step : step);
            break;
        }
        case Key::Home:
        case Key::End:
            MoveCursor(key == Key::Home ? -kSettingsRows : kSettingsRows);
            break;
        case Key::ArrowLeft:
        case Key::ArrowRight: {
            const int by = key == Key::ArrowLeft ? -1 : 1;
            if (row < kOptionCount) ChangeOption(row, by);
            // On a binding row, Left and Right choose which of its two keys Enter and Delete act
            // on.
            if (IsBinding(row)) screen.place = by < 0 ? 0 : 1;
            break;
        }
        case Key::Enter:
        case Key::NumpadEnter:
            if (row < kOptionCount) ChangeOption(row, 1);
            if (IsBinding(row)) screen.capturing = true;
            if (row == kDefaultsRow) BackToDefaults();
            break;
        case Key::Delete:
        case Key::Backspace:
            // Returning false leaves Delete and Backspace unhandled on other rows.
            if (!IsBinding(row)) return false;
            {
                input::Bindings bindings = BindingsInUse();
                // Unbinds only the chosen place; the other key of the row stays.
                BindingKeys(bindings, row - kFirstBindingRow)[screen.place] = Key::None;
                UseBindings(bindings);
            }
            break;
        default:
            return false;
    }
    // Every handled key clears the message, except Enter on a binding row, which starts a capture
    // whose prompt covers it.
    if (key != Key::Enter || !IsBinding(row)) screen.message.clear();
    DrawSettings();
    return true;
}

// Leaving the settings keeps what the player changed on them, and only that: a
// value that the command line set for this run and the player left alone stays
// out of the file.
void SaveSettingsScreen() {
    const SessionSettings& now = Settings();
    const SessionSettings& before = screens.settings.atOpen;
    PlayerSettings& stored = StoredSettings();
    SessionSettings& s = stored.session;
    // A field is written to the stored settings only when it differs from its value at opening, so
    // values set for this run alone never reach the file.
    if (now.language != before.language) s.language = now.language;
    if (now.mouseSensitivity != before.mouseSensitivity) s.mouseSensitivity = now.mouseSensitivity;
    if (now.invertPitch != before.invertPitch) s.invertPitch = now.invertPitch;
    if (now.classicKeys != before.classicKeys) s.classicKeys = now.classicKeys;
    if (now.classicMouse != before.classicMouse) s.classicMouse = now.classicMouse;
    if (now.volume != before.volume) s.volume = now.volume;
    if (now.mute != before.mute) s.mute = now.mute;
    if (now.fullscreen != before.fullscreen) s.fullscreen = now.fullscreen;
    if (now.padDeadZone != before.padDeadZone) s.padDeadZone = now.padDeadZone;
    // The bindings are always stored whole, changed or not.
    stored.bindings = BindingsInUse();
    SaveStoredSettings();
}

// ---- The responder -----------------------------------------------------------------

void DrawHelp() {
    const Language language = Settings().language;
    BuildHelpOverlay(screens.overlay, screens.helpPage, language, BindingsInUse());
    ShowScreenOverlay(&screens.overlay);
}

bool HelpKey(Key key) {
    const int pages = HelpPageCount(Settings().language);
    switch (key) {
        case Key::Escape:
        case Key::Enter:
        case Key::NumpadEnter:
            CloseFrontScreen();
            return true;
        case Key::ArrowLeft:
        case Key::ArrowUp:
        case Key::PageUp:
            // Wraps backward: from page 0 of 3, (0 + 2) % 3 gives page 2.
            screens.helpPage = (screens.helpPage + pages - 1) % pages;
            break;
        case Key::ArrowRight:
        case Key::ArrowDown:
        case Key::PageDown:
        case Key::Space:
            // Wraps forward to page 0 after the last page.
            screens.helpPage = (screens.helpPage + 1) % pages;
            break;
        default:
            return false;
    }
    DrawHelp();
    return true;
}

bool Respond(const ScreenEvent& event) {
    const bool help = event.screen == FrontScreen::Help;
    switch (event.kind) {
        case ScreenEvent::Kind::Opened:
            if (help) {
                screens.helpPage = 0;
                DrawHelp();
            } else {
                // Clears the cursor, scroll, capture and message before taking a fresh snapshot.
                screens.settings = {};
                screens.settings.atOpen = Settings();
                screens.settingsUp = true;
                DrawSettings();
            }
            return true;
        case ScreenEvent::Kind::Key:
            return help ? HelpKey(event.key) : SettingsKey(event.key);
        case ScreenEvent::Kind::Closed:
            if (!help) {
                SaveSettingsScreen();
                screens.settingsUp = false;
            }
            // Both screens close by taking the overlay off the screen.
            ShowScreenOverlay(nullptr);
            return true;
    }
    return false;
}

}  // namespace

void UseFrontScreens() {
    SetScreenResponder(Respond);
}

void KeepSettingsNow() {
    // While the settings screen is open, this saves its changes and re-snapshots, so a later save
    // compares against what is already stored; otherwise the stored settings are written as they
    // stand.
    if (screens.settingsUp) {
        SaveSettingsScreen();
        screens.settings.atOpen = Settings();
    } else {
        SaveStoredSettings();
    }
}

// The help's lines: the controls as bound (the game's, then the front end's),
// the advice, then the words; so many to a page.
struct HelpLine {
    // A binding's row index for a control line; text lines carry kNoRow.
    int row;                // a binding, or kNoRow
    std::string_view text;  // otherwise; "#..." heads a group
};

// Counting and drawing both go through this one sequence, so page counts and page contents always
// agree.
template <typename Visit>
void ForEachHelpLine(const FrontTexts& texts, Visit&& visit) {
    visit(HelpLine{kNoRow, texts.mouse});
    visit(HelpLine{kNoRow, texts.mouseButtons});
    for (int row = 0; row < kBindingRowCount; ++row)
        visit(HelpLine{row, {}});
    // An empty line separating the controls from the advice.
    visit(HelpLine{kNoRow, ""});
    for (const char* line : texts.godModeAdvice)
        visit(HelpLine{kNoRow, line});
    for (int i = 0; i < texts.helpWordCount; ++i)
        visit(HelpLine{kNoRow, texts.helpWords[i]});
}

int HelpPageCount(Language language) {
    int lines = 0;
    ForEachHelpLine(TextsFor(language), [&lines](const HelpLine&) { ++lines; });
    // Rounds up: 40 lines give (40 + 16) / 17 = 3 pages.
    return (lines + kRowsShown - 1) / kRowsShown;
}

void BuildHelpOverlay(Overlay& overlay, int page, Language language,
                      const input::Bindings& bindings) {
    const FrontTexts& texts = TextsFor(language);
    const int pages = HelpPageCount(language);
    // An out-of-range page is drawn as the nearest valid one.
    page = std::clamp(page, 0, pages - 1);
    StartPicture(overlay, texts.helpTitle);
    int index = 0;
    ForEachHelpLine(texts, [&](const HelpLine& line) {
        const int shown = index++ - page * kRowsShown;
        if (shown < 0 || shown >= kRowsShown) return;
        if (line.row != kNoRow) {
            BindingLine(overlay, shown, line.row, language, bindings);
        } else if (!line.text.empty() && line.text[0] == '#') {
            TextAt(overlay, kLabelX, RowY(shown), line.text.substr(1), Yellow);
        } else {
            TextAt(overlay, kLabelX, RowY(shown), line.text, White);
        }
    });
    char footer[64];
    // The footer format receives the page counted from 1 and the total number of pages.
    std::snprintf(footer, sizeof(footer), texts.helpFooter, page + 1, pages);
    OverlayText(overlay, 160, kFooterY, footer, LightGreen);
}
