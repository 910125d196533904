// The score server's HTTP interface (docs/server.md): uploads, flights, boards, the
// board's page and the browser build for watching, with the limits that keep it
// standing.
#pragma once

#include <httplib.h>

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "server/flight_store.h"
#include "server/server_options.h"
#include "server/verification.h"

// Uploads per address in the last minute.
class UploadRateLimit {
public:
    explicit UploadRateLimit(int32_t perMinute) : perMinute_(perMinute) {}
    // True and counted when the address may upload now; else false and the seconds
    // until it may.
    bool Allow(const std::string& address, int32_t& retryAfterSeconds);

private:
    int32_t perMinute_;
    std::mutex mutex_;
    std::map<std::string, std::deque<std::chrono::steady_clock::time_point>> recent_;
    uint32_t calls_ = 0;
};

struct ScoreService {
    const ServerOptions& options;
    FlightStore& store;
    VerificationQueue& queue;
    UploadRateLimit& rateLimit;
    std::string webDir;  // "" when there is no browser build to watch with
};

// How long an upload waits for its replay before the answer is 202.
constexpr std::chrono::milliseconds kVerifiedAnswerWait{2000};

// Registers every route and the server's limits on server.
void ServeScores(httplib::Server& server, ScoreService& service);

// The board's page: the rows given, their links, every name escaped.
std::string BoardPage(const std::vector<StoredFlight>& rows, const BoardQuery& query,
                      const std::string& today, bool canWatch);
