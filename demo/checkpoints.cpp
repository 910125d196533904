#include "demo/checkpoints.h"

#include <cstring>

#include "platform/page_hash.h"
#include "platform/session.h"

namespace {

struct Hasher {
    uint64_t value = kFnvOffsetBasis;
};

void AddBytes(Hasher& hasher, uint64_t bits, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        hasher.value = (hasher.value ^ ((bits >> (8 * i)) & 0xFF)) * kFnvPrime;
    }
}

void Add(Hasher& hasher, int16_t value) {
    AddBytes(hasher, static_cast<uint16_t>(value), 2);
}
void Add(Hasher& hasher, int32_t value) {
    AddBytes(hasher, static_cast<uint32_t>(value), 4);
}
void Add(Hasher& hasher, uint8_t value) {
    AddBytes(hasher, value, 1);
}
void Add(Hasher& hasher, double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    AddBytes(hasher, bits, 8);
}
void Add(Hasher& hasher, const Text& text) {
    Add(hasher, text.length);
    for (uint8_t i = 0; i < text.length; ++i)
        Add(hasher, static_cast<uint8_t>(text.chars[i]));
}

void AddFlight(Hasher& h, const GameState& g) {
    Add(h, g.heading);
    Add(h, g.posX);
    Add(h, g.posY);
    Add(h, g.altitude);
    Add(h, g.speed);
    Add(h, g.travelPerFrame);
    Add(h, g.rollTerm);
    Add(h, g.pitchTerm);
    Add(h, g.degToRad);
}

void AddControlsAndCombat(Hasher& h, const GameState& g) {
    Add(h, g.aimX);
    Add(h, g.aimY);
    Add(h, g.mouseX);
    Add(h, g.mouseY);
    Add(h, g.prevMouseX);
    Add(h, g.prevMouseY);
    Add(h, g.mouseButtons);
    Add(h, g.sightX);
    Add(h, g.sightY);
    Add(h, g.health);
    Add(h, g.lockRange);
    Add(h, g.gunTimer);
    Add(h, g.missileTimer);
    Add(h, g.gunShots);
    Add(h, g.missileShots);
    Add(h, g.sparkCount);
    Add(h, g.enemiesLeft);
    Add(h, g.lockX);
    Add(h, g.lockY);
    Add(h, g.lockDistance);
    Add(h, g.crossX);
    Add(h, g.crossY);
    Add(h, g.crossStep);
    Add(h, g.enemyInSight);
    Add(h, g.enemyPhaseX);
    Add(h, g.enemyPhaseY);
    Add(h, g.score);
}

void AddTogglesAndDisplay(Hasher& h, const GameState& g) {
    Add(h, g.godMode);
    Add(h, g.showCockpit);
    Add(h, g.showMap);
    Add(h, g.gameOver);
    Add(h, g.shownPage);
    Add(h, g.statusText);
    Add(h, g.numberText);
    Add(h, g.messageText);
}

void AddWorld(Hasher& h, const GameState& g) {
    for (const EnemyCraft& enemy : g.enemies) {
        Add(h, enemy.x);
        Add(h, enemy.y);
        Add(h, enemy.height);
        Add(h, enemy.state);
        Add(h, enemy.fireTimer);
        Add(h, enemy.phase);
        Add(h, enemy.stride);
    }
    for (const SceneryObject& object : g.scenery) {
        Add(h, object.x);
        Add(h, object.y);
        Add(h, object.height);
        Add(h, object.kind);
        Add(h, object.state);
        Add(h, object.distance);
    }
}

}  // namespace

uint64_t HashPicture(const uint8_t* page) {
    return FnvAddPage(kFnvOffsetBasis, page);
}

uint64_t HashGameNumbers(const GameState& game) {
    Hasher hasher;
    AddFlight(hasher, game);
    AddControlsAndCombat(hasher, game);
    AddTogglesAndDisplay(hasher, game);
    AddWorld(hasher, game);
    return hasher.value;
}

DemoCheckpoint TakeCheckpoint(uint32_t frames, const GameState& game) {
    return {.frame = frames,
            .pictureHash = HashPicture(ShownPage()),
            .numbersHash = HashGameNumbers(game)};
}

DemoFrame ToDemoFrame(const FrameInput& input) {
    return {.mouseX = input.mouseX,
            .mouseY = input.mouseY,
            .mouseButtons = input.mouseButtons,
            .keys = input.keys,
            .typedKeys = input.typedKeys};
}

FrameInput ToFrameInput(const DemoFrame& frame) {
    return {.mouseX = frame.mouseX,
            .mouseY = frame.mouseY,
            .mouseButtons = frame.mouseButtons,
            .keys = frame.keys,
            .typedKeys = frame.typedKeys};
}
