// Every finished flight kept in the flight log, and the best ones on the summary.
// While a flight flies it records itself as a demo in the data folder (through the
// demo writer's .part file; the page's in its in-memory files); when it ends the
// demo goes into the log. A flight
// whose game was killed is found at the next start and kept as unfinished. The
// [log] keep_flights setting turns it off. The page keeps its flights the same way
// in its own database, and a flight of a page that went away in the middle of it
// at its next visit, as unfinished.
// Called by play.
#pragma once

#include <cstdint>
#include <string>

#include "frontend/summary.h"

// The flight about to start, as it is kept.
struct KeptFlight {
    std::string recording;  // the demo it records itself to; "": flights are not kept
    int64_t startedAt = 0;  // seconds since 1970
};

// Opens the log when the settings keep flights, and (in the window) keeps the
// flights of games that were killed (replayed without a window to find their
// numbers). Called before the window's session is configured; a log that cannot
// be used is one line on standard error, and the game plays on without it.
void StartKeepingFlights();

// Where the next flight records itself.
KeptFlight BeginKeptFlight();

// The flight has ended: its finished recording goes into the log, and hall gets the
// best flights with this one among them. A recording that did not finish stays in
// the data folder for the next start. Returns the flight's id in the log, or 0.
int64_t KeepFlight(const KeptFlight& flight, const FlightRecord& record, bool finished,
                   HallOfFameRows& hall);

// The flight flying now and its game, set by play before the flight and cleared
// (nullptr) after it: what the page keeps of it when it goes in the middle of it.
void FlyingKeptFlight(const KeptFlight* flight, const GameState* game);

// The flight never flew (a state that did not fly true): its recording goes.
void DiscardKeptFlight(const KeptFlight& flight);

void StopKeepingFlights();
