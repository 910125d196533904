// The scripted flight on the headless backend, for peak-memory measurement.
#include "tests/support/scripted_flight.h"

int main() {
    static GameState game;
    scripted_flight::Start(game);
    for (int frame = 0; frame < 2000; ++frame) {
        scripted_flight::SetInputs(frame);
        RunFrame(game);
    }
    return game.gunShots > 0 ? 0 : 1;
}
