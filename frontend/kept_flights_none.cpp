// The browser keeps no flights yet: flights fly unrecorded and the summary shows
// no hall of fame.
#include "frontend/kept_flights.h"

void StartKeepingFlights() {}

KeptFlight BeginKeptFlight() {
    return {};
}

int64_t KeepFlight(const KeptFlight&, const FlightRecord&, bool, HallOfFameRows& hall) {
    hall = {};
    return 0;
}

void DiscardKeptFlight(const KeptFlight&) {}

void StopKeepingFlights() {}
