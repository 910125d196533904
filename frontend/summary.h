// The summary after a game: how it ended (and what helped: god mode, rewinding, a
// saved state, a demo taken over), the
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
    uint8_t assists = 0;  // what helped the flight: the demo format's kAssist* bits
};

// The record of a finished game, its score worked out as the status line does.
// The assists are the caller's to add.
FlightRecord RecordFlight(const GameState& game, uint32_t seed, uint32_t frames);

// The summary's text lines over the dimmed last picture. Without offerQuit (a
// page, which cannot close itself) there is no line for Escape.
void BuildSummaryOverlay(Overlay& overlay, const FlightRecord& record, bool offerQuit);

// The assists, named on the summary in the front end's language: "GOD MODE+DERULAT"
// (rewound), "SALVARE" (a saved state loaded), "PRELUAT" (a demo taken over).
void DescribeAssists(uint8_t assists, char* out, int size);

// "M:SS" of a number of frames at 20 a second.
void FormatFlightTime(uint32_t frames, char* out, int size);
