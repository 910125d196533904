// A started game on the headless backend with the mouse resting at the aim's
// neutral point, so that nothing steers unless a test says so.
#pragma once

#include <gtest/gtest.h>

#include "frame/frame.h"
#include "game/game.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/colour_print.h"

class StartedGame : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        headless::SetSeed(20261217);
        headless::SetMouse(160, 120, 0);
        InitGame(game);
        ParkEnemies();
    }

    // Moves every enemy far out of range, so that none fires at the player.
    void ParkEnemies() {
        for (int i = 0; i < kEnemyCount; ++i) {
            game.enemies[i].x = static_cast<int16_t>(200 + 100 * i);
            game.enemies[i].y = 300;
        }
    }

    // What the game loop does once the game is on: frames until one ends the game,
    // then the end screen, then the screen closes.
    void PlayToTheEnd() {
        do {
            RunFrame(game);
        } while (game.gameOver == 0);
        RunEndScreen(game);
        CloseGraph();
    }

    // Holds a key down for the given number of frames, then releases it.
    void HoldKey(int virtualKey, int frames) {
        headless::SetKey(virtualKey, true);
        for (int i = 0; i < frames; ++i)
            RunFrame(game);
        headless::SetKey(virtualKey, false);
    }

    GameState game;
};
