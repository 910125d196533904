// Saving a flight as a state and going on from a state: what F5, F9 and --load do,
// on a flight's timeline. Both run frames silently and leave the game at the
// state's frame with its picture on display (not yet shown).
#pragma once

#include <cstdint>

#include "timeline/state_file.h"
#include "timeline/timeline.h"

// The state of the flight at frame (the game stands there, its picture on display):
// the timeline's inputs and checkpoints up to there, and the keyframe of the frame
// before, reached along the timeline and run once more to the frame, where it must
// meet the picture and numbers the flight showed. The one-press state is the
// player's at this moment. False, and the game as it was, when it does not.
bool MakeSavedState(Timeline& timeline, GameState& game, uint32_t frame, GameVersion version,
                    uint8_t assists, SavedState& out, StateError& error);

// Checks a state by running it: its keyframe one frame to its last checkpoint, or,
// saved by another game version, its whole flight from the start through every
// checkpoint. When it flies true, the game stands at the state's last frame and
// the timeline holds its flight (keyframes the timeline already had for the same
// flight stay). Otherwise nothing changes: the flight in progress goes on (current
// is its frame).
bool EnterSavedState(const SavedState& state, GameVersion version, Timeline& timeline,
                     GameState& game, StateError& error);
