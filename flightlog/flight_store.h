// The flight log's order and ranking, and a log held in memory: the page's log
// keeps its flights here (loaded from the page's database), and the SQLite log
// shares the demo's hash. Whatever store holds them, the lists and the hall of
// fame come out the same (tests/flightlog/flight_store_test.cpp holds the two to it).
#pragma once

#include <cstdint>
#include <vector>

#include "flightlog/flight_log.h"

// The hash under which a demo's bytes are found again (FNV-1a, 64 bits).
uint64_t DemoHash(const std::vector<uint8_t>& demo);

// A finished flight without assists: the only kind the hall of fame ranks.
bool RankedFlight(const LoggedFlight& flight);
// NewestFirst: the later start first, then the later id.
bool NewerFlight(const LoggedFlight& a, const LoggedFlight& b);
// BestFirst: ranked flights first, then by score, the earlier start first among
// equals, then the lower id.
bool BetterFlight(const LoggedFlight& a, const LoggedFlight& b);

struct StoredFlight {
    LoggedFlight row;
    std::vector<uint8_t> demo;
    uint64_t demoHash = 0;
};

// Every flight with its demo, in the order they were added.
struct FlightStore {
    std::vector<StoredFlight> flights;
    int64_t lastId = 0;
};

// The flight that has the same demo bytes, or 0.
int64_t FindStoredDemo(const FlightStore& store, const std::vector<uint8_t>& demo);
// Adds the flight under the next id (row.id is ignored); the same demo again adds
// nothing and gives the id of the flight that has it (added false).
int64_t AddStoredFlight(FlightStore& store, const LoggedFlight& row,
                        const std::vector<uint8_t>& demo, bool& added);
// Takes a flight as it was kept before, under its own id: false when that id or
// that demo is taken already.
bool RestoreStoredFlight(FlightStore& store, const LoggedFlight& row, std::vector<uint8_t> demo);
// At most limit flights (0 or less: all), in order.
void ListStoredFlights(const FlightStore& store, FlightOrder order, int limit,
                       std::vector<LoggedFlight>& flights);
const StoredFlight* FindStoredFlight(const FlightStore& store, int64_t id);
// The hall of fame, as ReadHallOfFame gives it (a limit below 0: all).
void StoredHallOfFame(const FlightStore& store, int64_t flightId, int limit, HallOfFame& hall);
