// Sending a flight to a score server: the demo goes up, the server replays it, and
// the answer comes back as one line for the player. The game talks to no server
// unless the player names one.
#pragma once

#include <string>

#include "frontend/options.h"
#include "frontend/server_answer.h"

// POSTs the demo's bytes to SERVER/api/flights?name=NAME and reads the answer.
// Called by --submit, and by the summary once the flight log lands.
SubmitAnswer SubmitFlight(const std::string& serverUrl, const std::string& name,
                          const std::string& demo);

// U on the summary's sender: SubmitFlight on a thread of its own, one at a time.
FlightSender BackgroundSender();

// --submit FILE: sends the demo and prints the answer. Exit status: 0 accepted
// (verified, already known or queued), 1 server unreachable, 2 file unreadable,
// 3 refused.
int SubmitDemo(const Options& options);
