// The cockpit display: altitude gauge, cockpit frame, status text and score, map screen.
#pragma once

#include "game/game_state.h"
