// The page's side of keeping flights: the log in the page's database
// (flightlog/page_flight_log.cpp), each flight recorded in the page's in-memory
// files. Nothing in those files outlives the page, so a recording the log did not
// take is dropped.
#include "flightlog/flight_log.h"
#include "frontend/kept_flights.h"
#include "frontend/kept_flights_log.h"
#include "platform/system.h"
#include "settings/settings_store.h"

namespace {

constexpr const char* kPageLogName = "the page's flight log";
constexpr const char* kPageRecording = "/tmp/flight.demo";

}  // namespace

void StartKeepingFlights() {
    CloseFlightLog(KeptFlightLog());
    RecordKeptFlightsTo("");
    if (!StoredSettings().keepFlights) return;
    std::string message;
    const bool open = OpenFlightLog(KeptFlightLog(), kPageLogName, message);
    if (!message.empty()) SayAboutKeptFlights(message);
    if (open) RecordKeptFlightsTo(kPageRecording);
}

void LeaveUnkeptRecording(const KeptFlight&, const std::string& path) {
    os::Remove(path);
}
