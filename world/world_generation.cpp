// Start-up generation of the enemies and the scenery. The order of the rolls is
// part of the game: a seed reproduces the whole world.
#include "platform/platform.h"
#include "world/world.h"

void GenerateEnemies(GameState& game) {
    for (EnemyCraft& enemy : game.enemies) {
        enemy.x = Low16(Random(6000) + 2000);
        enemy.y = Low16(Random(6000) + 2000);
        enemy.height = Low16(Random(20000) + 5000);
        enemy.state = kIntact;
        enemy.fireTimer = 0;
        enemy.phase = Low16(Random(5000) - 2500);
        enemy.stride = 5;
    }
}

void GenerateScenery(GameState& game) {
    for (SceneryObject& object : game.scenery) {
        object.x = Low16(Random(10000));
        object.y = Low16(Random(10000));
        object.kind = Low16(Random(4));
        object.height = object.kind == Cloud ? Low16(Random(10000) + 15000) : int16_t{0};
        object.state = kIntact;
        object.distance = 0.0;
    }
}
