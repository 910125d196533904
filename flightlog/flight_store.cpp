// The flight log's order and ranking, and the log held in memory; what every
// store of the log shares.
#include "flightlog/flight_store.h"

#include <algorithm>
#include <tuple>

bool FlightLogOpen(const FlightLog& log) {
    return log.database != nullptr;
}

// FNV-1a over the demo's bytes: one xor and one multiply per byte, wrapping modulo 2^64; an empty
// demo gives the starting value. Equal hashes still need equal bytes before a demo counts as
// found.
uint64_t DemoHash(const std::vector<uint8_t>& demo) {
    uint64_t hash = 1469598103934665603ull;
    for (uint8_t byte : demo)
        hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

bool RankedFlight(const LoggedFlight& flight) {
    return flight.finished && !flight.assists.Any();
}

// Descending on (startedAt, id); ids are unique, so two different flights never compare equal.
bool NewerFlight(const LoggedFlight& a, const LoggedFlight& b) {
    return std::tie(a.startedAt, a.id) > std::tie(b.startedAt, b.id);
}

// A ranked flight comes before an unranked one whatever the scores: ranked 100 comes before
// unranked 500. Within each group the order is higher score, then earlier start, then lower id.
bool BetterFlight(const LoggedFlight& a, const LoggedFlight& b) {
    const bool rankedA = RankedFlight(a), rankedB = RankedFlight(b);
    if (rankedA != rankedB) return rankedA;
    if (a.score != b.score) return a.score > b.score;
    return std::tie(a.startedAt, a.id) < std::tie(b.startedAt, b.id);
}

// 0 can mean none because every stored id is at least 1.
int64_t FindStoredDemo(const FlightStore& store, const std::vector<uint8_t>& demo) {
    const uint64_t hash = DemoHash(demo);
    for (const StoredFlight& stored : store.flights) {
        if (stored.demoHash == hash && stored.demo == demo) return stored.row.id;
    }
    return 0;
}

int64_t AddStoredFlight(FlightStore& store, const LoggedFlight& row,
                        const std::vector<uint8_t>& demo, bool& added) {
    added = false;
    if (const int64_t same = FindStoredDemo(store, demo); same != 0) return same;
    StoredFlight stored{.row = row, .demo = demo, .demoHash = DemoHash(demo)};
    // Ids go up from lastId, which RestoreStoredFlight also raises, so a new id never reuses a
    // restored one.
    stored.row.id = ++store.lastId;
    store.flights.push_back(std::move(stored));
    added = true;
    return store.lastId;
}

bool RestoreStoredFlight(FlightStore& store, const LoggedFlight& row, std::vector<uint8_t> demo) {
    // Ids of 0 or below are refused, since FindStoredDemo's 0 means no flight.
    if (row.id <= 0 || FindStoredFlight(store, row.id) != nullptr ||
        FindStoredDemo(store, demo) != 0) {
        return false;
    }
    const uint64_t hash = DemoHash(demo);
    store.flights.push_back({.row = row, .demo = std::move(demo), .demoHash = hash});
    store.lastId = std::max(store.lastId, row.id);
    return true;
}

namespace {

// The flights that pass, in order, at most limit of them (below 0: all).
template <typename Passes, typename Before>
std::vector<LoggedFlight> Select(const FlightStore& store, Passes passes, Before before,
                                 int limit) {
    std::vector<LoggedFlight> chosen;
    for (const StoredFlight& stored : store.flights) {
        if (passes(stored.row)) chosen.push_back(stored.row);
    }
    // std::sort is not stable, so the order rests on the comparators alone; both end on the unique
    // id.
    std::sort(chosen.begin(), chosen.end(), before);
    if (limit >= 0 && chosen.size() > static_cast<size_t>(limit))
        chosen.resize(static_cast<size_t>(limit));
    return chosen;
}

}  // namespace

void ListStoredFlights(const FlightStore& store, FlightOrder order, int limit,
                       std::vector<LoggedFlight>& flights) {
    const auto all = [](const LoggedFlight&) { return true; };
    // Here 0 or less means all and becomes Select's -1; StoredHallOfFame passes its limit through
    // as is, so 0 there gives no flights.
    const int count = limit > 0 ? limit : -1;
    flights = order == FlightOrder::NewestFirst ? Select(store, all, NewerFlight, count)
                                                : Select(store, all, BetterFlight, count);
}

const StoredFlight* FindStoredFlight(const FlightStore& store, int64_t id) {
    for (const StoredFlight& stored : store.flights) {
        if (stored.row.id == id) return &stored;
    }
    return nullptr;
}

void StoredHallOfFame(const FlightStore& store, int64_t flightId, int limit, HallOfFame& hall) {
    hall = {};
    hall.best = Select(store, RankedFlight, BetterFlight, limit);
    const auto assisted = [](const LoggedFlight& flight) {
        return flight.finished && flight.assists.Any();
    };
    const std::vector<LoggedFlight> bestAssisted = Select(store, assisted, BetterFlight, 1);
    if (!bestAssisted.empty()) hall.bestAssisted = bestAssisted.front();
    const StoredFlight* flown = FindStoredFlight(store, flightId);
    if (flown == nullptr || !RankedFlight(flown->row)) return;
    // The rank is one plus the ranked flights that BetterFlight puts ahead; the flight never
    // counts itself. With ranked scores 300 and 200 (started earlier), a flight of 200 ranks 3.
    hall.rank = 1;
    for (const StoredFlight& other : store.flights) {
        if (RankedFlight(other.row) && BetterFlight(other.row, flown->row)) ++hall.rank;
    }
}
