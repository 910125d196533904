// The survival check: a helicopter without health or below the ground ends the
// game, unless god mode puts it back.
#include "game/game.h"
#include "platform/platform.h"

namespace {

constexpr int16_t kFullHealth = 100;       // hit points
constexpr double kStartAltitude = 3000.0;  // height units

}  // namespace

void CheckSurvival(GameState& game) {
    if (game.health < 1) {
        PlaySound(Sound::ShotDown);
        game.health = 1;
        if (game.godMode == 1) {
            game.health = kFullHealth;
        } else {
            game.gameOver = 1;
            NoteEnding(game, GameEnding::ShotDown);
        }
    }
    if (game.altitude < 1) {
        PlaySound(Sound::Crash);
        game.altitude = 1;
        if (game.godMode == 1) {
            game.altitude = kStartAltitude;
        } else {
            game.gameOver = 1;
            NoteEnding(game, GameEnding::Crashed);
        }
    }
}
