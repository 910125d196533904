// A flight's row as a few lines of text ("name=value"), the form in which the
// page's database keeps it beside the demo. Names not known are passed over, so
// a newer row still reads; a row without one of the names below does not.
#pragma once

#include <string>

#include "flightlog/flight_log.h"

// The record's format: the row's names and the record's fields (its id, the row,
// the demo). A record of a newer format is left alone.
constexpr int kFlightRecordFormat = 1;

std::string FlightRowText(const LoggedFlight& flight);
// False, with the name that is wrong or missing in error, for a row that cannot be read.
bool ReadFlightRowText(const std::string& text, LoggedFlight& flight, std::string& error);
