#include "frontend/summary.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "cockpit/cockpit.h"
#include "demo/demo_format.h"
#include "frontend/texts.h"
#include "platform/platform.h"
#include "platform/session.h"
#include "platform/system.h"
#include "settings/player_settings.h"

namespace {

constexpr uint32_t kFramesPerSecond = 20;

const char* EndingText(GameEnding ending, const FrontTexts& texts) {
    switch (ending) {
        case GameEnding::AllDestroyed:
            return texts.allDestroyed;
        case GameEnding::ShotDown:
            return texts.shotDown;
        case GameEnding::Crashed:
            return texts.crashed;
        case GameEnding::Left:
        case GameEnding::None:
        default:
            return texts.left;
    }
}

// "ENTER: inca un zbor": the action's first key as bound, and what it does.
std::string KeyLine(input::Action action, const char* what) {
    const Key key = BindingKeys(BindingsInUse(), RowOfAction(action))[0];
    return (key == Key::None ? std::string("-") : KeyLabel(key)) + ": " + what;
}

}  // namespace

FlightRecord RecordFlight(const GameState& game, uint32_t seed, uint32_t frames) {
    // The score on screen is worked out only while the status line shows; a copy
    // gives the final one without touching the game.
    static GameState scored;
    scored = game;
    ComputeScore(scored);
    return {.seed = seed,
            .frames = frames,
            .ending = game.ending,
            .score = scored.score,
            .enemiesDestroyed = kEnemyCount - game.enemiesLeft,
            .assists = 0};
}

void DescribeAssists(uint8_t assists, char* out, int size) {
    // Short enough that all four fit the summary's box on one line.
    const FrontTexts& texts = TextsFor(Settings().language);
    int used = 0;
    out[0] = '\0';
    for (int bit = 0; bit < 4; ++bit) {
        if ((assists & (1 << bit)) == 0) continue;
        const int written = std::snprintf(out + used, static_cast<size_t>(size - used), "%s%s",
                                          used > 0 ? "+" : "", texts.assists[bit]);
        if (written < 0 || written >= size - used) break;
        used += written;
    }
}

void FormatFlightTime(uint32_t frames, char* out, int size) {
    const uint32_t seconds = frames / kFramesPerSecond;
    std::snprintf(out, static_cast<size_t>(size), "%u:%02u", seconds / 60, seconds % 60);
}

namespace {

// One flight of the hall of fame: "1.  1234 10/10  3:20 17.12.26 NOU", every row
// as long as the others so that their columns line up.
std::string HallRow(const char* place, const HallOfFameEntry& entry, const FrontTexts& texts) {
    char time[16];
    FormatFlightTime(entry.frames, time, sizeof(time));
    const std::time_t when = static_cast<std::time_t>(entry.startedAt);
    const std::tm local = os::LocalTime(when);
    char row[64];
    std::snprintf(row, sizeof(row), "%s %5d %2d/%d %5s %02d.%02d.%02d %-3s", place, entry.score,
                  entry.enemiesDestroyed, kEnemyCount, time, local.tm_mday, local.tm_mon + 1,
                  local.tm_year % 100, entry.justFlown ? texts.newMark : "");
    return row;
}

// The flight's own lines: how it ended, what helped, the numbers and the world,
// at the given rows.
void FlightLines(Overlay& overlay, const FlightRecord& record, const FrontTexts& texts,
                 const int32_t (&rows)[6]) {
    char line[64];
    OverlayText(overlay, 160, rows[0], EndingText(record.ending, texts), Yellow);
    // What helped, under the ending: god mode alone in words, the others by name.
    if (record.assists == kAssistGodMode) {
        OverlayText(overlay, 160, rows[1], texts.godModeUsed, LightRed);
    } else if (record.assists != 0) {
        DescribeAssists(record.assists, line, sizeof(line));
        OverlayText(overlay, 160, rows[1], line, LightRed);
    }
    std::snprintf(line, sizeof(line), texts.score, record.score);
    OverlayText(overlay, 160, rows[2], line, White);
    std::snprintf(line, sizeof(line), texts.enemies, record.enemiesDestroyed, kEnemyCount);
    OverlayText(overlay, 160, rows[3], line, White);
    char time[16];
    FormatFlightTime(record.frames, time, sizeof(time));
    std::snprintf(line, sizeof(line), texts.time, time);
    OverlayText(overlay, 160, rows[4], line, White);
    std::snprintf(line, sizeof(line), texts.world, record.seed);
    OverlayText(overlay, 160, rows[5], line, White);
}

// The keys to fly again, to quit (when a window can) and for help and settings.
void KeyLines(Overlay& overlay, bool offerQuit, const FrontTexts& texts, const int32_t (&rows)[4]) {
    char line[64];
    const std::string help =
        KeyLabel(BindingKeys(BindingsInUse(), RowOfAction(input::Action::Help))[0]);
    const std::string settings =
        KeyLabel(BindingKeys(BindingsInUse(), RowOfAction(input::Action::Settings))[0]);
    std::snprintf(line, sizeof(line), texts.helpAndSettings, help.c_str(), settings.c_str());
    OverlayText(overlay, 160, rows[0], KeyLine(input::Action::FlyNewWorld, texts.newWorld),
                LightGreen);
    OverlayText(overlay, 160, rows[1], KeyLine(input::Action::FlySameWorld, texts.sameWorld),
                LightGreen);
    // A page's "Fly again" and "Same world" buttons stand for these two lines.
    overlay.choicesTop = static_cast<int16_t>(rows[0] - 6);
    overlay.choicesBottom = static_cast<int16_t>(rows[1] + 6);
    if (offerQuit) {
        OverlayText(overlay, 160, rows[2], KeyLine(input::Action::Quit, texts.quit), LightGreen);
    }
    OverlayText(overlay, 160, rows[3], line, LightGray);
}

// The best flights under the flight's own lines, from row top on.
void HallLines(Overlay& overlay, const HallOfFameRows& hall, const FrontTexts& texts, int32_t top) {
    constexpr int32_t kStep = 10;
    OverlayText(overlay, 160, top, texts.hallOfFame, Yellow);
    int32_t y = top + 12;
    for (int i = 0; i < hall.count && i < kHallOfFameRows; ++i, y += kStep) {
        char place[8];
        std::snprintf(place, sizeof(place), "%d.", i + 1);
        const HallOfFameEntry& entry = hall.best[i];
        OverlayText(overlay, 160, y, HallRow(place, entry, texts),
                    entry.justFlown ? LightGreen : White);
    }
    y = top + 12 + kHallOfFameRows * kStep + 2;
    if (hall.rank > kHallOfFameRows) {
        char line[64];
        std::snprintf(line, sizeof(line), texts.rankBelow, static_cast<long long>(hall.rank));
        OverlayText(overlay, 160, y, line, LightGreen);
    }
    if (hall.hasAssisted) {
        const HallOfFameEntry& entry = hall.assisted;
        char time[16];
        FormatFlightTime(entry.frames, time, sizeof(time));
        char line[64];
        std::snprintf(line, sizeof(line), "%s: %d %d/%d %s%s%s", texts.bestAssisted, entry.score,
                      entry.enemiesDestroyed, kEnemyCount, time, entry.justFlown ? " " : "",
                      entry.justFlown ? texts.newMark : "");
        OverlayText(overlay, 160, y + kStep, line, entry.justFlown ? LightGreen : LightRed);
    }
}

}  // namespace

void BuildSummaryOverlay(Overlay& overlay, const FlightRecord& record, bool offerQuit,
                         const HallOfFameRows& hall) {
    const FrontTexts& texts = TextsFor(Settings().language);
    ClearOverlay(overlay, true);
    if (hall.count == 0 && !hall.hasAssisted) {
        OverlayBox(overlay, 24, 36, 295, 167, Black);
        FlightLines(overlay, record, texts, {48, 58, 68, 80, 92, 104});
        if (offerQuit) {
            KeyLines(overlay, true, texts, {128, 140, 152, 163});
        } else {
            KeyLines(overlay, false, texts, {133, 146, 0, 159});
        }
        return;
    }
    // With the best flights the box takes the screen's height; the lines close up.
    OverlayBox(overlay, 16, 2, 303, 197, Black);
    FlightLines(overlay, record, texts, {10, 20, 30, 40, 50, 60});
    HallLines(overlay, hall, texts, 74);
    if (offerQuit) {
        KeyLines(overlay, true, texts, {160, 170, 180, 191});
    } else {
        KeyLines(overlay, false, texts, {163, 175, 0, 189});
    }
}
