// The summary after a game: how it ended, the score, the enemies destroyed, the
// time flown and the seed, drawn over the last picture (never into the game's
// pages), with the keys to fly again or quit.
#pragma once

#include <cstdint>

#include "game/game_state.h"
#include "platform/overlay.h"

enum class EndReason { Quit, Crashed, ShotDown, AllDestroyed };

struct FlightRecord {
    uint32_t seed;
    uint32_t frames;  // frames flown, 20 a second
    EndReason reason;
    int16_t score;
    int enemiesDestroyed;
};

// How the game that just ended ended. healthBeforeLastFrame is the health the
// last frame's survival check saw (nothing changes it before that check).
EndReason JudgeEnd(const GameState& game, int16_t healthBeforeLastFrame);

// The record of a finished game, its score worked out as the status line does.
FlightRecord RecordFlight(const GameState& game, int16_t healthBeforeLastFrame, uint32_t seed,
                          uint32_t frames);

// The summary's text lines over the dimmed last picture.
void BuildSummaryOverlay(Overlay& overlay, const FlightRecord& record);

// "M:SS" of a number of frames at 20 a second.
void FormatFlightTime(uint32_t frames, char* out, int size);
