// What the window's and the page's keeping of flights share (kept_flights.cpp):
// the log they keep them in and where each flight records itself. Each side opens
// the log its own way in StartKeepingFlights (kept_flights_window.cpp,
// kept_flights_page.cpp) and decides what becomes of a recording the log did not take.
#pragma once

#include <string>

#include "flightlog/flight_log.h"
#include "frontend/kept_flights.h"

FlightLog& KeptFlightLog();
// Where each flight records itself while the log is open ("" for none).
void RecordKeptFlightsTo(const std::string& recording);
// One line on standard error (the page's console).
void SayAboutKeptFlights(const std::string& line);
// A recording the log did not take (unfinished, or refused): at path, the
// recording itself or its .part. The window leaves it for the next start.
void LeaveUnkeptRecording(const KeptFlight& flight, const std::string& path);
// A finished demo file into the log with the numbers the game had at its end; 0,
// with one line said, when it cannot be.
int64_t KeepDemoFile(const std::string& path, const FlightRecord& record, int64_t startedAt);
