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

// The best flights of the log as the summary shows them: the best without assists,
// the flight just flown among them or its place below, and the best assisted one.
constexpr int kHallOfFameRows = 5;
struct HallOfFameEntry {
    int32_t score = 0;
    int32_t enemiesDestroyed = 0;
    uint32_t frames = 0;
    int64_t startedAt = 0;  // seconds since 1970
    bool justFlown = false;
};
struct HallOfFameRows {
    int count = 0;  // 0: no hall of fame (no log, or nothing in it)
    HallOfFameEntry best[kHallOfFameRows];
    int64_t rank = 0;  // the flight just flown among those without assists; 0: not ranked
    bool hasAssisted = false;
    HallOfFameEntry assisted;
};

// The record of a finished game, its score worked out as the status line does.
// The assists are the caller's to add.
FlightRecord RecordFlight(const GameState& game, uint32_t seed, uint32_t frames);

// The summary's text lines over the dimmed last picture. Without offerQuit (a
// page, which cannot close itself) there is no line for Escape.
// With a hall of fame the box grows to the screen's height, the hall under the
// flight's own lines.
void BuildSummaryOverlay(Overlay& overlay, const FlightRecord& record, bool offerQuit,
                         const HallOfFameRows& hall = {});

// The assists, named on the summary in the front end's language: "GOD MODE+DERULAT"
// (rewound), "SALVARE" (a saved state loaded), "PRELUAT" (a demo taken over).
void DescribeAssists(uint8_t assists, char* out, int size);

// "M:SS" of a number of frames at 20 a second.
void FormatFlightTime(uint32_t frames, char* out, int size);
