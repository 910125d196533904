// Every number of the game state, visited field by field in one fixed order:
// the order in which a demo's checkpoint hashes them (the demo format pins it),
// with the fields the checkpoint leaves out marked where they are visited. The
// checkpoints and the frame-hash tool both walk the state through this one list.
#pragma once

#include <cstdint>

#include "game/game_state.h"

// Whether a demo's checkpoint hashes a field. It leaves out what the original
// game's numbers do not decide alone (the compass strip, the polygon's corner
// buffer) and what was added beside the game (how it ended); a field added to
// the state later is left out too, so that no recorded checkpoint changes.
enum class Checkpointed : bool { No = false, Yes = true };

// Calls visit(name, index, field, checkpointed) for every field: index is -1, or
// the place in an array (an enemy, a scenery object, a corner). The field is a
// reference to the state's own (const when the state is), of type double,
// int16_t, int32_t, uint8_t, Text or GameEnding.
template <typename State, typename Visitor>
void VisitGameNumbers(State& game, Visitor&& visit) {
    constexpr Checkpointed yes = Checkpointed::Yes, no = Checkpointed::No;
    visit("heading", -1, game.heading, yes);
    visit("posX", -1, game.posX, yes);
    visit("posY", -1, game.posY, yes);
    visit("altitude", -1, game.altitude, yes);
    visit("speed", -1, game.speed, yes);
    visit("travelPerFrame", -1, game.travelPerFrame, yes);
    visit("rollTerm", -1, game.rollTerm, yes);
    visit("pitchTerm", -1, game.pitchTerm, yes);
    visit("degToRad", -1, game.degToRad, yes);
    visit("aimX", -1, game.aimX, yes);
    visit("aimY", -1, game.aimY, yes);
    visit("mouseX", -1, game.mouseX, yes);
    visit("mouseY", -1, game.mouseY, yes);
    visit("prevMouseX", -1, game.prevMouseX, yes);
    visit("prevMouseY", -1, game.prevMouseY, yes);
    visit("mouseButtons", -1, game.mouseButtons, yes);
    visit("sightX", -1, game.sightX, yes);
    visit("sightY", -1, game.sightY, yes);
    visit("health", -1, game.health, yes);
    visit("lockRange", -1, game.lockRange, yes);
    visit("gunTimer", -1, game.gunTimer, yes);
    visit("missileTimer", -1, game.missileTimer, yes);
    visit("gunShots", -1, game.gunShots, yes);
    visit("missileShots", -1, game.missileShots, yes);
    visit("sparkCount", -1, game.sparkCount, yes);
    visit("enemiesLeft", -1, game.enemiesLeft, yes);
    visit("lockX", -1, game.lockX, yes);
    visit("lockY", -1, game.lockY, yes);
    visit("lockDistance", -1, game.lockDistance, yes);
    visit("crossX", -1, game.crossX, yes);
    visit("crossY", -1, game.crossY, yes);
    visit("crossStep", -1, game.crossStep, yes);
    visit("enemyInSight", -1, game.enemyInSight, yes);
    visit("enemyPhaseX", -1, game.enemyPhaseX, yes);
    visit("enemyPhaseY", -1, game.enemyPhaseY, yes);
    visit("score", -1, game.score, yes);
    visit("godMode", -1, game.godMode, yes);
    visit("showCockpit", -1, game.showCockpit, yes);
    visit("showMap", -1, game.showMap, yes);
    visit("gameOver", -1, game.gameOver, yes);
    visit("ending", -1, game.ending, no);
    visit("shownPage", -1, game.shownPage, yes);
    visit("compassText", -1, game.compassText, no);
    visit("statusText", -1, game.statusText, yes);
    visit("numberText", -1, game.numberText, yes);
    visit("messageText", -1, game.messageText, yes);
    for (int i = 0; i < 4; ++i) {
        visit("cornerX", i, game.vertexList.corners[i].x, no);
        visit("cornerY", i, game.vertexList.corners[i].y, no);
    }
    for (int i = 0; i < kEnemyCount; ++i) {
        auto& enemy = game.enemies[i];
        visit("enemyX", i, enemy.x, yes);
        visit("enemyY", i, enemy.y, yes);
        visit("enemyHeight", i, enemy.height, yes);
        visit("enemyState", i, enemy.state, yes);
        visit("enemyFireTimer", i, enemy.fireTimer, yes);
        visit("enemyPhase", i, enemy.phase, yes);
        visit("enemyStride", i, enemy.stride, yes);
    }
    for (int i = 0; i < kSceneryCount; ++i) {
        auto& object = game.scenery[i];
        visit("sceneryX", i, object.x, yes);
        visit("sceneryY", i, object.y, yes);
        visit("sceneryHeight", i, object.height, yes);
        visit("sceneryKind", i, object.kind, yes);
        visit("sceneryState", i, object.state, yes);
        visit("sceneryDistance", i, object.distance, yes);
    }
}

// A field added to the state must be visited above: this fails until it is (and
// the size below is updated).
static_assert(sizeof(GameState) == 7368,
              "GameState changed: visit the new field in VisitGameNumbers");
