// The board's storage: every flight sent, its demo, and what its replay proved.
// One schema for SQLite and PostgreSQL, brought up to date at start by numbered
// migrations (schema_version); a database from a newer server is left alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "replay/verify_flight.h"
#include "server/sql_database.h"

enum class FlightStatus : uint8_t { kQueued = 0, kVerified = 1, kRefused = 2 };

const char* StatusName(FlightStatus status);

// One flight as stored.
struct StoredFlight {
    int64_t id = 0;
    std::string name;
    FlightStatus status = FlightStatus::kQueued;
    std::string reason;          // why it was refused
    std::string day;             // "YYYY-MM-DD" when it flew that day's world on that day, else ""
    int64_t uploadedAt = 0;      // seconds since 1970 (UTC)
    VerifiedFlight flight = {};  // meaningful once verified
};

// A new upload: its demo, who sent it, and the day whose board it may join.
struct NewFlight {
    std::string sha256;  // of the demo's bytes, in hex: the same bytes are the same flight
    std::string name;
    std::string address;
    std::string day;
    int64_t uploadedAt;
    std::string demo;
};

struct BoardQuery {
    std::string day;  // "" for all time
    bool assisted = false;
    int64_t limit = 100;
};

constexpr int kSchemaVersion = 1;

class FlightStore {
public:
    // Brings the schema up to date; throws SqlError (a newer schema included).
    explicit FlightStore(SqlDatabase& database);

    // Stores a queued flight and returns its id, or the id of the flight already
    // stored with the same bytes (duplicate true).
    int64_t Insert(const NewFlight& flight, bool& duplicate);
    std::optional<StoredFlight> Find(int64_t id);
    std::optional<std::string> Demo(int64_t id);
    void MarkVerified(int64_t id, const VerifiedFlight& flight);
    void MarkRefused(int64_t id, const std::string& reason);
    // Flights still waiting for their replay, oldest first, with their demos.
    std::vector<std::pair<int64_t, std::string>> Queued(int64_t limit);
    // Verified flights, best first (score, then the earlier upload).
    std::vector<StoredFlight> Board(const BoardQuery& query);
    // The place on the all-time board of its kind (assisted or not): 1 + the verified
    // flights there that score more, or as much and came earlier.
    int64_t Rank(bool assisted, int32_t score, int64_t id);

private:
    SqlDatabase& database_;
};
