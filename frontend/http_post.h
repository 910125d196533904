// One HTTP POST through cpp-httplib's client, kept apart from the game's headers:
// on Windows the library brings <windows.h>, whose names the game's platform also
// uses (GetAsyncKeyState).
#pragma once

#include <string>

#include "frontend/server_answer.h"

// POSTs body to base (scheme, host and port) + target, waiting at most
// timeoutSeconds to connect, to send and to read.
HttpAnswer HttpPost(const std::string& base, const std::string& target, const std::string& body,
                    const std::string& contentType, int timeoutSeconds);
