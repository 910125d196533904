// A started game on the headless backend with every scenery record and enemy
// destroyed, so that a test brings in exactly the objects it places. The player
// starts at (5000, 5000) heading 180 (south, toward lower y) at speed 600 with
// the mouse resting at the aim's neutral point.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "frame/frame.h"
#include "game/game.h"
#include "game/game_state.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/colour_print.h"
#include "world/world.h"

class WorldTest : public ::testing::Test {
protected:
    static constexpr uint32_t kSeed = 4711;

    void SetUp() override {
        headless::Reset();
        headless::SetSeed(kSeed);
        headless::SetMouse(160, 120, 0);
        InitGame(game);
        for (SceneryObject& object : game.scenery)
            object = {0, 0, 0, Hill, kDestroyed, 0.0};
        for (EnemyCraft& enemy : game.enemies)
            enemy = {0, 0, 0, kDestroyed, 0, 0, 0};
        mouseX = 160;
        mouseY = 120;
        expectPlayerAt = false;
        // A test's rolls start from the seed, whatever the world generation took.
        RestartRandom();
    }

    // Placing for a step called alone, which leaves the player at (5000, 5000).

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

    // Bringing in for whole frames, relative to the player, who flies on.
    // Each frame flies the player before its world passes see it: at speed 600,
    // heading 180 and level roll, 8 units south and, as the truncation takes the
    // sine's tiny rest, 1 unit east (Flight.OneUpdate pins both).
    static constexpr int16_t kFrameStepEast = 1;
    static constexpr int16_t kFrameStepSouth = 8;

    // A still enemy `ahead` units in front of the nose and `right` units to its right
    // (west, +x, at heading 180) as the passes of the coming frame see it.
    EnemyCraft& BringInEnemy(int index, int16_t ahead, int16_t right, int16_t height) {
        const WorldPoint point = FromPlayerInPasses(ahead, right);
        return PlaceEnemy(index, point.x, point.y, height);
    }

    // Scenery record `ahead` units straight in front of the nose as the passes of the
    // coming frame see it.
    SceneryObject& BringInAhead(int index, SceneryKind kind, int16_t ahead) {
        const WorldPoint point = FromPlayerInPasses(ahead, 0);
        return Place(index, kind, point.x, point.y);
    }

    // One real frame: the mouse held at (mouseX, mouseY) with button 1 down for the gun
    // (fire request 1), the Space key down for the missile (2), all released otherwise.
    void RunWorldFrame(int32_t fireRequest = 0) {
        headless::SetMouse(mouseX, mouseY, fireRequest == 1 ? 1 : 0);
        headless::SetKey(kVkSpace, fireRequest == 2);
        RunFrame(game);
        if (expectPlayerAt) {
            EXPECT_EQ(game.posX, playerXInPasses) << "the frame flew the player elsewhere";
            EXPECT_EQ(game.posY, playerYInPasses) << "the frame flew the player elsewhere";
            expectPlayerAt = false;
        }
    }

    // The active page, on which the steps called alone draw.
    static uint8_t PixelAt(int32_t x, int32_t y) { return GetPixel(x, y); }

    // Pixels of a colour on the active page inside the box [x1, x2] x [y1, y2].
    static int CountColour(uint8_t colour, int32_t x1 = 0, int32_t y1 = 0, int32_t x2 = 319,
                           int32_t y2 = 199) {
        return CountOnPage(headless::Page(headless::ActivePage()), colour, x1, y1, x2, y2);
    }

    // The page on display, which holds the picture of the last whole frame from the
    // second frame on.
    static uint8_t ShownPixelAt(int32_t x, int32_t y) {
        return headless::Page(headless::VisualPage())[y * kScreenWidth + x];
    }

    static int CountShownColour(uint8_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        return CountOnPage(headless::Page(headless::VisualPage()), colour, x1, y1, x2, y2);
    }

    // Restarts the random sequence the test began with.
    static void RestartRandom() {
        headless::SetSeed(kSeed);
        Randomize();
    }

    GameState game;
    int32_t mouseX = 160, mouseY = 120;

private:
    struct WorldPoint {
        int16_t x, y;
    };

    // Also has the next RunWorldFrame check that the frame flew the player there.
    WorldPoint FromPlayerInPasses(int16_t ahead, int16_t right) {
        playerXInPasses = game.posX - kFrameStepEast;
        playerYInPasses = game.posY - kFrameStepSouth;
        expectPlayerAt = true;
        return {static_cast<int16_t>(playerXInPasses + right),
                static_cast<int16_t>(playerYInPasses - ahead)};
    }

    static int CountOnPage(const uint8_t* page, uint8_t colour, int32_t x1, int32_t y1, int32_t x2,
                           int32_t y2) {
        int count = 0;
        for (int32_t y = y1; y <= y2; ++y) {
            for (int32_t x = x1; x <= x2; ++x)
                count += page[y * kScreenWidth + x] == colour ? 1 : 0;
        }
        return count;
    }

    bool expectPlayerAt = false;
    double playerXInPasses = 0.0, playerYInPasses = 0.0;
};
