// The controls: the mouse and key polls, the fire requests and the aim cursor.
#include "base/drawing_space.h"
#include "game/game.h"
#include "platform/platform.h"

namespace {

bool IsDown(int virtualKey) {
    return GetAsyncKeyState(virtualKey) < 0;
}

void Toggle(uint8_t& flag) {
    flag = flag == 0 ? 1 : 0;
}

// The shot counters stop at their largest value: a wrapped count would make the
// score's weighted shot count zero or negative (docs/BEHAVIOUR.md).
void CountShot(int16_t& shots) {
    if (shots < kInt16Max) ++shots;
}

void PollMouse(GameState& game) {
    game.mouseButtons = 0;
    game.prevMouseX = game.mouseX;
    game.prevMouseY = game.mouseY;
    GetMouseState(game.mouseX, game.mouseY, game.mouseButtons);
}

void PollThrottle(GameState& game) {
    if (IsDown(kVkS)) game.speed = game.speed - 25 < 0 ? int16_t{0} : Low16(game.speed - 25);
    if (IsDown(kVkA)) game.speed = game.speed + 25 > 2000 ? int16_t{2000} : Low16(game.speed + 25);
}

void PollArrows(GameState& game) {
    if (IsDown(kVkUp)) game.aimY = Low16(game.aimY - 10);
    if (IsDown(kVkDown)) game.aimY = Low16(game.aimY + 10);
    if (IsDown(kVkLeft)) game.aimX = Low16(game.aimX - 10);
    if (IsDown(kVkRight)) game.aimX = Low16(game.aimX + 10);
}

// The toggles flip in every frame their key is down, so a key held for two
// frames flips back. Kept (docs/BEHAVIOUR.md); the window backend reports a
// press of these keys in one frame only.
void PollKeys(GameState& game) {
    if (IsDown(kVkEscape)) {
        game.gameOver = 1;
        NoteEnding(game, GameEnding::Left);
    }
    if (IsDown(kVkReturn)) Toggle(game.godMode);
    if (IsDown(kVkH)) Toggle(game.showMap);
    if (IsDown(kVkC)) Toggle(game.showCockpit);
    PollThrottle(game);
    PollArrows(game);
    // Space is polled after Right Ctrl, so both together request the missile.
    if (IsDown(kVkRightControl)) game.mouseButtons = 1;
    if (IsDown(kVkSpace)) game.mouseButtons = 2;
    if (IsDown(kVkW) && game.lockRange > 200) game.lockRange = Low16(game.lockRange - 200);
    if (IsDown(kVkE) && game.lockRange < 2400) game.lockRange = Low16(game.lockRange + 200);
}

// A request while the weapon is busy is dropped, not queued: holding the trigger
// fires again in the first frame the weapon is free.
void StartRequestedShot(GameState& game) {
    if (game.mouseButtons == 1 && game.gunTimer == 0) {
        game.gunTimer = 1;
        CountShot(game.gunShots);
        PlaySound(Sound::GunBurst);
    }
    if (game.mouseButtons == 2 && game.missileTimer == 0) {
        game.missileTimer = 1;
        CountShot(game.missileShots);
        PlaySound(Sound::MissileLaunch);
    }
}

int16_t Clamp16(int16_t value, int16_t low, int16_t high) {
    return value < low ? low : value > high ? high : value;
}

}  // namespace

void PollControls(GameState& game) {
    PollMouse(game);
    PollKeys(game);
    StartRequestedShot(game);
}

// The mouse counts in window pixels, twice the drawing space, yet it is compared
// with drawing-space points unconverted: level flight is at window pixel
// (160, 120). The platform's (0, 0) before any mouse event counts as a move in
// the first frame. Both kept (docs/BEHAVIOUR.md).
void UpdateAim(GameState& game) {
    if (game.mouseX == game.prevMouseX && game.mouseY == game.prevMouseY) {
        game.sightX = game.aimX;
        game.sightY = game.aimY;
    } else {
        game.sightX = Low16(game.mouseX);
        game.sightY = Low16(game.mouseY);
    }
    game.sightX = Clamp16(game.sightX, -100, 420);
    game.sightY = Clamp16(game.sightY, 20, 220);
    game.aimX = game.sightX;
    game.aimY = game.sightY;
    game.sightX = Low16(game.sightX - kViewCentreX);
    game.sightY = Low16(kViewCentreY - game.sightY);
}
