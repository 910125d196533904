#include "frontend/summary.h"

#include <cstdio>

#include "cockpit/cockpit.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t kFramesPerSecond = 20;

const char* ReasonText(EndReason reason) {
    switch (reason) {
        case EndReason::AllDestroyed:
            return "TOTI INAMICII DISTRUSI";
        case EndReason::ShotDown:
            return "AI FOST DOBORAT";
        case EndReason::Crashed:
            return "TE-AI PRABUSIT";
        case EndReason::Quit:
        default:
            return "AI PARASIT LUPTA";
    }
}

}  // namespace

// The survival check sets the altitude of a crash to exactly 1 and ends the game
// only without god mode; the health it judged is the one before the frame.
EndReason JudgeEnd(const GameState& game, int16_t healthBeforeLastFrame) {
    if (game.enemiesLeft == 0) return EndReason::AllDestroyed;
    if (game.godMode == 0 && healthBeforeLastFrame < 1) return EndReason::ShotDown;
    if (game.godMode == 0 && game.altitude == 1.0) return EndReason::Crashed;
    return EndReason::Quit;
}

FlightRecord RecordFlight(const GameState& game, int16_t healthBeforeLastFrame, uint32_t seed,
                          uint32_t frames) {
    // The score on screen is worked out only while the status line shows; a copy
    // gives the final one without touching the game.
    static GameState scored;
    scored = game;
    ComputeScore(scored);
    return {.seed = seed,
            .frames = frames,
            .reason = JudgeEnd(game, healthBeforeLastFrame),
            .score = scored.score,
            .enemiesDestroyed = kEnemyCount - game.enemiesLeft};
}

void FormatFlightTime(uint32_t frames, char* out, int size) {
    const uint32_t seconds = frames / kFramesPerSecond;
    std::snprintf(out, static_cast<size_t>(size), "%u:%02u", seconds / 60, seconds % 60);
}

void BuildSummaryOverlay(Overlay& overlay, const FlightRecord& record) {
    ClearOverlay(overlay, true);
    OverlayBox(overlay, 24, 36, 295, 167, Black);
    char line[64];
    OverlayText(overlay, 160, 48, ReasonText(record.reason), Yellow);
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
    OverlayText(overlay, 160, 128, "ENTER: inca un zbor", LightGreen);
    OverlayText(overlay, 160, 140, "R: aceeasi lume", LightGreen);
    OverlayText(overlay, 160, 152, "ESC: iesire", LightGreen);
}
