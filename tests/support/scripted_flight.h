// A fixed-seed scripted flight that exercises every part of the frame: turns and
// climbs at several speeds, the map and the cockpit frame on and off, gun bursts
// and missiles, burning houses, exploding and firing enemies. Shared by the
// allocation test and the benchmarks.
#pragma once

#include "frame/frame.h"
#include "game/game.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace scripted_flight {

constexpr uint32_t kSeed = 1234567;

// Puts enemies and houses ahead of the helicopter (which starts facing south, toward
// lower y), so that they are drawn, fire, get hit and explode.
inline void PlaceTargetsAhead(GameState& game) {
    for (int i = 0; i < 6; ++i) {
        EnemyCraft& enemy = game.enemies[i];
        enemy.x = static_cast<int16_t>(4900 + 40 * i);
        enemy.y = static_cast<int16_t>(4300 + 150 * i);
        enemy.height = static_cast<int16_t>(5200 + 300 * i);
    }
    for (int i = 0; i < 40; ++i) {
        SceneryObject& object = game.scenery[i];
        object.kind = House;
        object.height = 0;
        object.x = static_cast<int16_t>(4850 + (i % 8) * 40);
        object.y = static_cast<int16_t>(3400 + (i / 8) * 300);
    }
}

// The headless backend as the flight needs it: its seed, the mouse at the neutral point.
inline void PrepareBackend() {
    headless::Reset();
    headless::SetSeed(kSeed);
    headless::SetMouse(160, 120, 0);
}

// What the script changes in a started game, before its first frame.
inline void SetTheScene(GameState& game) {
    PlaceTargetsAhead(game);
    game.godMode = 1;  // keeps the flight going when the enemies shoot it down
}

// Starts a game on the headless backend with the mouse at the neutral point.
inline void Start(GameState& game) {
    PrepareBackend();
    InitGame(game);
    SetTheScene(game);
}

// Sets the inputs of one frame of the script; the script repeats every 1000 frames.
inline void SetInputs(int frame) {
    const int t = frame % 1000;
    int32_t mouseX = 160, mouseY = 120, buttons = 0;
    if (t >= 150 && t < 300) mouseX = 160 + (t - 150);      // a widening right turn
    if (t >= 300 && t < 420) mouseX = 160 - (t - 300) / 2;  // back to the left
    if (t >= 420 && t < 520) mouseY = 120 + (t - 420) / 2;  // climb
    if (t >= 520 && t < 600) mouseY = 120 - (t - 520) / 2;  // descend
    if (t % 7 == 0) buttons = 1;                            // gun bursts
    headless::SetMouse(mouseX, mouseY, buttons);
    headless::SetKey(kVkSpace, t % 45 < 3);        // missiles
    headless::SetKey(kVkA, t >= 100 && t < 140);   // full throttle
    headless::SetKey(kVkS, t >= 600 && t < 660);   // slow flight
    headless::SetKey(kVkH, t == 700 || t == 780);  // map on, then off
    headless::SetKey(kVkC, t == 820 || t == 880);  // cockpit off, then on
    headless::SetKey(kVkE, t == 900);
    headless::SetKey(kVkW, t == 950);
}

}  // namespace scripted_flight
