// rotorfire-server's command line: one table of options, from which the parser and
// --help are built.
#pragma once

#include <cstdint>
#include <string>

struct ServerOptions {
    std::string listen = "127.0.0.1:8080";
    std::string database = "rotorfire-scores.sqlite";
    int32_t uploadsPerMinute = 30;    // per address; 0: no limit
    int32_t workers = 2;              // replays at once
    int32_t queue = 1000;             // flights waiting for their replay
    int32_t threads = 32;             // requests served at once
    int32_t databaseConnections = 8;  // PostgreSQL only
    int32_t verifySeconds = 30;
    int32_t verifyMemoryMb = 256;
    int32_t maxFrames = 72000;
    int32_t maxDemoBytes = 1 << 20;
    int32_t readTimeout = 5;  // seconds
    int32_t writeTimeout = 5;
    int32_t retryAfter = 10;    // seconds, said with a full queue's 503
    std::string web;            // the browser build for "Watch"; "" finds the installed one
    bool verifyWorker = false;  // internal: this process is a verification worker
};

enum class ServerParse { kRun, kHelp, kError };

// Fills options; on kHelp or kError, message holds the usage or the one-line error.
ServerParse ParseServerOptions(int argc, const char* const* argv, ServerOptions& options,
                               std::string& message);

// Splits "ADDRESS:PORT" (the port 0 to 65535; 0 picks a free one).
bool SplitListen(const std::string& listen, std::string& host, int& port);
