// U on the summary in the browser: the flight goes to the score server the page was
// loaded from, through the page's fetch, and the answer is read as the window's is
// (server_answer.h).
#pragma once

#include "frontend/options.h"

FlightSender PageSender();
