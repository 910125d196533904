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
// and, for the modes that move in time (rewinding, loading a state, seeking), three
// more that may be left out:
//   uint32_t Started(GameState& game);  right after InitGame: the frame the game
//        stands at (0: none run yet; a mode that loaded a state puts it there)
//   uint32_t BetweenFrames(GameState& game, uint32_t frame);  between two frames
//        and after Started's frame, in place of the plain pause: waits while
//        paused and may move the game to another frame, which it returns; the
//        next frame run is that one plus 1. Called after the last frame too
//        (gameOver set): a mode that returns at once lets the end screen follow.
//   bool Stopping() const;  asked after BetweenFrames: true stops the run there,
//        before any end screen (the demo player's Escape while paused)
#pragma once

#include <cstdint>

#include "frame/frame.h"
#include "platform/session.h"

// How a run of the loop ended.
struct GameRun {
    uint32_t frames;   // the frame the game stands at: frames run, less those flown again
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

// The mode's own start and pause, or none and the plain pause.
template <typename Mode>
uint32_t StartedAt(GameState& game, Mode& mode) {
    if constexpr (requires { mode.Started(game); }) {
        return mode.Started(game);
    } else {
        return 0;
    }
}

template <typename Mode>
uint32_t BetweenFrames(GameState& game, Mode& mode, uint32_t frame) {
    if constexpr (requires { mode.BetweenFrames(game, frame); }) {
        return mode.BetweenFrames(game, frame);
    } else {
        if (game.gameOver == 0) WaitWhilePaused();
        return frame;
    }
}

template <typename Mode>
bool Stopping(const Mode& mode) {
    if constexpr (requires { mode.Stopping(); }) {
        return mode.Stopping();
    } else {
        return false;
    }
}

// Runs one game from a fresh state (InitGame) to its end screen. A pause stands
// between two frames, so the state at a pause is always a whole frame's. After a
// request to quit nothing more is shown: a live flight runs one more frame, in
// which the game reads Escape down, and its end screen unseen, so it ends as a
// flight the player left; a replay stops where it is.
template <typename Mode>
GameRun RunGameLoop(GameState& game, Mode& mode) {
    GameRun run = {};
    InitGame(game);
    run.frames = StartedAt(game, mode);
    bool between = run.frames > 0;  // a mode started the game at a frame of its own
    for (;;) {
        if (between) {
            run.frames = BetweenFrames(game, mode, run.frames);
            if (Stopping(mode)) {
                run.stopped = true;
                return run;
            }
            if (QuitRequested() && !run.quit) {
                run.quit = true;
                StopShowing();
                if (!mode.FinishOnQuit()) return run;
            }
            if (game.gameOver != 0) break;  // step 21: else the next frame
        }
        between = true;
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
