// The summary after a game: how it ended (and whether god mode was ever on), the
// score, the enemies destroyed, the time flown and the seed, drawn over the last
// picture (never into the game's pages) in the front end's language, with the
// keys, as bound, to fly again or quit, and for the help and the settings.
#pragma once

#include <cstdint>

#include "game/game_state.h"
#include "platform/overlay.h"

struct FlightRecord {
    uint32_t seed;
    uint32_t frames;  // frames flown, 20 a second
    GameEnding ending;
    int16_t score;
    int enemiesDestroyed;
    bool godModeUsed;  // god mode was on in some frame: not a score like the others
};

// The record of a finished game, its score worked out as the status line does.
FlightRecord RecordFlight(const GameState& game, uint32_t seed, uint32_t frames, bool godModeUsed);

// The summary's text lines over the dimmed last picture. Without offerQuit (a
// page, which cannot close itself) there is no line for Escape.
void BuildSummaryOverlay(Overlay& overlay, const FlightRecord& record, bool offerQuit);

// "M:SS" of a number of frames at 20 a second.
void FormatFlightTime(uint32_t frames, char* out, int size);
