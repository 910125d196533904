// The game loop: the one place where the program runs a game. It starts the game,
// runs its frames with the pause between them, the end screen after the last
// one, and acts on the player's request to quit; the program's modes (play,
// record, play back, time, export, the browser's page) hook in around it.
//
// A mode is a type with these members, called directly (the browser's build can
// sleep inside them, and its sleep reaches only direct calls):
//   bool BeforeFrame(GameState& game, uint32_t frame);  frame counts from 1;
//        false stops the run before that frame
//   bool AfterFrame(GameState& game, uint32_t frame);   false stops the run
//   void BeforeEndScreen(const GameState& game);
//   void AfterEndScreen(const GameState& game, uint32_t frames);
//   bool FinishOnQuit() const;  true: a quit finishes the flight as one the player
//        left (live play and recording); false: a quit just stops (a replay)
#pragma once

#include <cstdint>

#include "frame/frame.h"
#include "platform/session.h"

// How a run of the loop ended.
struct GameRun {
    uint32_t frames;   // frames run
    bool ended;        // the game reached its end and the end screen ran
    bool stopped;      // the mode stopped it before its end
    bool quit;         // the player asked to quit
    bool godModeUsed;  // god mode was on after some frame (the summary says so)
};

// The hooks of a plain flight: none.
struct PlainFlight {
    bool BeforeFrame(GameState&, uint32_t) { return true; }
    bool AfterFrame(GameState&, uint32_t) { return true; }
    void BeforeEndScreen(const GameState&) {}
    void AfterEndScreen(const GameState&, uint32_t) {}
    bool FinishOnQuit() const { return true; }
};

// Runs one game from a fresh state (InitGame) to its end screen. A pause stands
// between two frames, so the state at a pause is always a whole frame's. After a
// request to quit nothing more is shown: a live flight runs one more frame, in
// which the game reads Escape down, and its end screen unseen, so it ends as a
// flight the player left; a replay stops where it is.
template <typename Mode>
GameRun RunGameLoop(GameState& game, Mode& mode) {
    GameRun run = {};
    InitGame(game);
    for (;;) {
        if (!mode.BeforeFrame(game, run.frames + 1)) {
            run.stopped = true;
            return run;
        }
        RunFrame(game);
        ++run.frames;
        if (game.godMode == 1) run.godModeUsed = true;
        if (!mode.AfterFrame(game, run.frames)) {
            run.stopped = true;
            return run;
        }
        if (game.gameOver == 0) WaitWhilePaused();
        if (QuitRequested() && !run.quit) {
            run.quit = true;
            StopShowing();
            if (!mode.FinishOnQuit()) return run;
        }
        if (game.gameOver != 0) break;  // step 21: else the next frame
    }
    mode.BeforeEndScreen(game);
    SetEndScreenRunning(true);
    RunEndScreen(game);
    SetEndScreenRunning(false);
    run.ended = true;
    if (QuitRequested() && !run.quit) {
        run.quit = true;
        StopShowing();
    }
    mode.AfterEndScreen(game, run.frames);
    return run;
}
