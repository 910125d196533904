#include "frontend/summary.h"

#include <cstdio>

#include "cockpit/cockpit.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t kFramesPerSecond = 20;

const char* EndingText(GameEnding ending) {
    switch (ending) {
        case GameEnding::AllDestroyed:
            return "TOTI INAMICII DISTRUSI";
        case GameEnding::ShotDown:
            return "AI FOST DOBORAT";
        case GameEnding::Crashed:
            return "TE-AI PRABUSIT";
        case GameEnding::Left:
        case GameEnding::None:
        default:
            return "AI PARASIT LUPTA";
    }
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
    // The demo format's kAssist* bits, in their order.
    // Short enough that all four fit the summary's box on one line.
    static const char* const kNames[] = {"GOD MODE", "DERULAT", "SALVARE", "PRELUAT"};
    int used = 0;
    out[0] = '\0';
    for (int bit = 0; bit < 4; ++bit) {
        if ((assists & (1 << bit)) == 0) continue;
        const int written = std::snprintf(out + used, static_cast<size_t>(size - used), "%s%s",
                                          used > 0 ? "+" : "", kNames[bit]);
        if (written < 0 || written >= size - used) break;
        used += written;
    }
}

void FormatFlightTime(uint32_t frames, char* out, int size) {
    const uint32_t seconds = frames / kFramesPerSecond;
    std::snprintf(out, static_cast<size_t>(size), "%u:%02u", seconds / 60, seconds % 60);
}

void BuildSummaryOverlay(Overlay& overlay, const FlightRecord& record, bool offerQuit) {
    ClearOverlay(overlay, true);
    OverlayBox(overlay, 24, 36, 295, 167, Black);
    char line[64];
    OverlayText(overlay, 160, 48, EndingText(record.ending), Yellow);
    std::snprintf(line, sizeof(line), "SCOR: %d", record.score);
    OverlayText(overlay, 160, 68, line, White);
    std::snprintf(line, sizeof(line), "INAMICI DISTRUSI: %d DIN %d", record.enemiesDestroyed,
                  kEnemyCount);
    OverlayText(overlay, 160, 80, line, White);
    char time[16];
    FormatFlightTime(record.frames, time, sizeof(time));
    std::snprintf(line, sizeof(line), "TIMP DE ZBOR: %s", time);
    OverlayText(overlay, 160, 92, line, White);
    std::snprintf(line, sizeof(line), "LUMEA: %u", record.seed);
    OverlayText(overlay, 160, 104, line, White);
    if (record.assists != 0) {
        DescribeAssists(record.assists, line, sizeof(line));
        OverlayText(overlay, 160, 116, line, LightCyan);
    }
    if (offerQuit) {
        OverlayText(overlay, 160, 128, "ENTER: inca un zbor", LightGreen);
        OverlayText(overlay, 160, 140, "R: aceeasi lume", LightGreen);
        OverlayText(overlay, 160, 152, "ESC: iesire", LightGreen);
    } else {
        OverlayText(overlay, 160, 133, "ENTER: inca un zbor", LightGreen);
        OverlayText(overlay, 160, 146, "R: aceeasi lume", LightGreen);
    }
}
