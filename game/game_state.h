// The one record of all mutable game state, and the world's record types.
#pragma once

#include <cstdint>

#include "base/numbers.h"
#include "base/text.h"
#include "raster/vertex_list.h"

constexpr int kEnemyCount = 10;
constexpr int kSceneryCount = 250;

// Destruction state shared by houses and enemies.
constexpr int16_t kIntact = 0;
constexpr int16_t kDestroyed = 16;

enum SceneryKind : int16_t { Hill = 0, GrassStrip = 1, Cloud = 2, House = 3 };

struct SceneryObject {
    int16_t x;        // world column, 0 to 9999
    int16_t y;        // world row, 0 to 9999
    int16_t height;   // 0, or 15000 to 24999 for a cloud
    int16_t kind;     // a SceneryKind
    int16_t state;    // 0 intact, 1 to 15 exploding, 16 destroyed
    double distance;  // from the player, rewritten every frame by the scenery pass
};

struct EnemyCraft {
    int16_t x;          // world column
    int16_t y;          // world row
    int16_t height;     // 5000 to 24999, never changes
    int16_t state;      // 0 intact, 1 to 15 exploding, 16 destroyed
    int16_t fireTimer;  // frames of fire left, 0 to 15
    int16_t phase;      // phase offset of the motion, radians
    int16_t stride;     // amplitude of the per-frame step, world units
};

// How a game ended, from the lightest to the weightiest: two endings in one frame
// keep the weightier (NoteEnding).
enum class GameEnding : uint8_t { None = 0, Left = 1, Crashed = 2, ShotDown = 3, AllDestroyed = 4 };

struct FlightState {
    double heading = 180.0;  // degrees, 0 to 359 after every flight update
    double posX = 5000.0;    // world units, whole numbers
    double posY = 5000.0;
    double altitude = 3000.0;  // 1 to 24500 after the limits
    int16_t speed = 600;       // shown as speed / 2 km/h
    double travelPerFrame = 0.0;
    double rollTerm = 0.0;   // lateral steering term: turns and banks
    double pitchTerm = 0.0;  // vertical steering term: raises or lowers the horizon
    double degToRad = kDegToRad;
};

struct GameState : FlightState {
    // Controls.
    int16_t aimX = 160, aimY = 120;  // the aim cursor, the control stick; not drawn
    int32_t mouseX = 160, mouseY = 120;
    int32_t prevMouseX = 0, prevMouseY = 0;
    int32_t mouseButtons = 0;  // button bits after the poll, fire request after the keys
    int16_t sightX = 0, sightY = 0;

    // Combat and counters.
    int16_t health = 100;
    int16_t lockRange = 1000;
    int16_t gunTimer = 0;
    int16_t missileTimer = 0;
    int16_t gunShots = 0;
    int16_t missileShots = 0;
    int16_t sparkCount = 0;
    int16_t enemiesLeft = 0;
    int16_t lockX = 0, lockY = 0;
    int16_t lockDistance = 0;  // 2500 means no lock
    double crossX = 160.0, crossY = 100.0;
    double crossStep = 4.0;
    uint8_t enemyInSight = 0;
    double enemyPhaseX = 0.0, enemyPhaseY = 0.0;
    int16_t score = 0;

    // Toggles.
    uint8_t godMode = 0;
    uint8_t showCockpit = 1;
    uint8_t showMap = 0;
    uint8_t gameOver = 0;
    GameEnding ending = GameEnding::None;  // set with gameOver; the game never reads it

    // Display.
    int16_t shownPage = 0;
    Text compassText;
    Text statusText;
    Text numberText;
    Text messageText;
    VertexList vertexList = {};

    // World.
    EnemyCraft enemies[kEnemyCount] = {};
    SceneryObject scenery[kSceneryCount] = {};
};
