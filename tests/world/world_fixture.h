// A blank world on the headless backend: every scenery record and enemy destroyed,
// the player at (5000, 5000) heading 180 (south, toward lower y) with level aim,
// so that a test brings in exactly the objects it places.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "game/game_state.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "world/world.h"

class WorldTest : public ::testing::Test {
protected:
    static constexpr uint32_t kSeed = 4711;

    void SetUp() override {
        game = GameState{};
        headless::Reset();
        headless::SetSeed(kSeed);
        InitGraph(15, 30001, "");
        Randomize();
        for (SceneryObject& object : game.scenery)
            object = {0, 0, 0, Hill, kDestroyed, 0.0};
        for (EnemyCraft& enemy : game.enemies)
            enemy = {0, 0, 0, kDestroyed, 0, 0, 0};
    }

    // Scenery record at index, distance units straight ahead of the nose at heading 180.
    SceneryObject& PlaceAhead(int index, SceneryKind kind, int16_t distance, int16_t height = 0) {
        return Place(index, kind, 5000, static_cast<int16_t>(5000 - distance), height);
    }

    SceneryObject& Place(int index, SceneryKind kind, int16_t x, int16_t y, int16_t height = 0) {
        game.scenery[index] = {x, y, height, kind, kIntact, 0.0};
        return game.scenery[index];
    }

    // A still enemy (stride 0) at index.
    EnemyCraft& PlaceEnemy(int index, int16_t x, int16_t y, int16_t height) {
        game.enemies[index] = {x, y, height, kIntact, 0, 0, 0};
        return game.enemies[index];
    }

    // The world's steps of one frame, in frame order, after the controls have turned
    // the fire request (1 gun, 2 missile) into a shot as the key poll does.
    void RunWorldFrame(int32_t fireRequest = 0) {
        if (fireRequest == 1 && game.gunTimer == 0) {
            game.gunTimer = 1;
            ++game.gunShots;
        }
        if (fireRequest == 2 && game.missileTimer == 0) {
            game.missileTimer = 1;
            ++game.missileShots;
        }
        EaseCrosshair(game);
        UpdateScenery(game);
        DrawCrosshair(game);
        UpdateGun(game);
        UpdateMissile(game);
        DrawRadarScope(game);
        UpdateEnemies(game);
        ResolveLock(game);
    }

    static uint8_t PixelAt(int32_t x, int32_t y) { return GetPixel(x, y); }

    // Pixels of a colour on the active page inside the box [x1, x2] x [y1, y2].
    static int CountColour(uint8_t colour, int32_t x1 = 0, int32_t y1 = 0, int32_t x2 = 319,
                           int32_t y2 = 199) {
        int count = 0;
        for (int32_t y = y1; y <= y2; ++y) {
            for (int32_t x = x1; x <= x2; ++x)
                count += GetPixel(x, y) == colour ? 1 : 0;
        }
        return count;
    }

    // Restarts the random sequence the test began with.
    static void RestartRandom() {
        headless::SetSeed(kSeed);
        Randomize();
    }

    GameState game;
};
