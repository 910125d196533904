// Rotorfire: one game per run, then the end screen, then exit.
#include "game/game.h"

int main() {
    static GameState game;
    InitGame(game);
    RunGame(game);
    return 0;
}
