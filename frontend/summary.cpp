#include "frontend/summary.h"

#include <cstdio>
#include <string>

#include "cockpit/cockpit.h"
#include "demo/demo_format.h"
#include "frontend/texts.h"
#include "platform/platform.h"
#include "platform/session.h"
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

void BuildSummaryOverlay(Overlay& overlay, const FlightRecord& record, bool offerQuit) {
    const FrontTexts& texts = TextsFor(Settings().language);
    ClearOverlay(overlay, true);
    OverlayBox(overlay, 24, 36, 295, 167, Black);
    char line[64];
    OverlayText(overlay, 160, 48, EndingText(record.ending, texts), Yellow);
    // What helped, under the ending: god mode alone in words, the others by name.
    if (record.assists == kAssistGodMode) {
        OverlayText(overlay, 160, 58, texts.godModeUsed, LightRed);
    } else if (record.assists != 0) {
        DescribeAssists(record.assists, line, sizeof(line));
        OverlayText(overlay, 160, 58, line, LightRed);
    }
    std::snprintf(line, sizeof(line), texts.score, record.score);
    OverlayText(overlay, 160, 68, line, White);
    std::snprintf(line, sizeof(line), texts.enemies, record.enemiesDestroyed, kEnemyCount);
    OverlayText(overlay, 160, 80, line, White);
    char time[16];
    FormatFlightTime(record.frames, time, sizeof(time));
    std::snprintf(line, sizeof(line), texts.time, time);
    OverlayText(overlay, 160, 92, line, White);
    std::snprintf(line, sizeof(line), texts.world, record.seed);
    OverlayText(overlay, 160, 104, line, White);
    const std::string help =
        KeyLabel(BindingKeys(BindingsInUse(), RowOfAction(input::Action::Help))[0]);
    const std::string settings =
        KeyLabel(BindingKeys(BindingsInUse(), RowOfAction(input::Action::Settings))[0]);
    std::snprintf(line, sizeof(line), texts.helpAndSettings, help.c_str(), settings.c_str());
    if (offerQuit) {
        OverlayText(overlay, 160, 128, KeyLine(input::Action::FlyNewWorld, texts.newWorld),
                    LightGreen);
        OverlayText(overlay, 160, 140, KeyLine(input::Action::FlySameWorld, texts.sameWorld),
                    LightGreen);
        OverlayText(overlay, 160, 152, KeyLine(input::Action::Quit, texts.quit), LightGreen);
        OverlayText(overlay, 160, 163, line, LightGray);
    } else {
        OverlayText(overlay, 160, 133, KeyLine(input::Action::FlyNewWorld, texts.newWorld),
                    LightGreen);
        OverlayText(overlay, 160, 146, KeyLine(input::Action::FlySameWorld, texts.sameWorld),
                    LightGreen);
        OverlayText(overlay, 160, 159, line, LightGray);
    }
}
