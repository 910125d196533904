// The flight log in the browser: the flights held in memory (flight_store.h),
// read from the page's database when the log opens and each added flight written
// back to it as a record of its own. The path is only the log's name in messages.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "flightlog/flight_log.h"
#include "flightlog/flight_row_text.h"
#include "flightlog/flight_store.h"
#include "platform/page_storage.h"

namespace {

FlightStore pageStore;
bool pageStoreRead = false;  // the page hands its records over once a visit
bool pageStoreUsable = false;
std::string pageStoreProblem;

FlightStore& Store(FlightLog& log) {
    return *static_cast<FlightStore*>(log.database);
}

// The page's records into the store; a record that cannot be read stays in the
// database, untouched, and is counted in one line.
void ReadPageStore(std::string& message) {
    std::vector<PageFlightRecord> records;
    std::string why;
    pageStoreRead = true;
    pageStoreUsable = TakePageFlights(records, why);
    if (!pageStoreUsable) {
        pageStoreProblem = why;
        return;
    }
    int newer = 0, unreadable = 0;
    std::string firstProblem;
    for (PageFlightRecord& record : records) {
        // New flights take ids after every record's, those left alone too.
        pageStore.lastId = std::max(pageStore.lastId, record.id);
        if (record.format > kFlightRecordFormat) {
            ++newer;
            continue;
        }
        LoggedFlight row;
        std::string error;
        if (ReadFlightRowText(record.row, row, error)) {
            row.id = record.id;
            if (RestoreStoredFlight(pageStore, row, std::move(record.demo))) continue;
            error = "its id or its demo is another flight's";
        }
        if (unreadable++ == 0) firstProblem = "flight " + std::to_string(record.id) + ": " + error;
    }
    if (newer > 0) {
        message = std::to_string(newer) + " flight(s) of a newer version of rotorfire left alone";
    }
    if (unreadable > 0) {
        if (!message.empty()) message += "; ";
        message += std::to_string(unreadable) + " flight(s) that cannot be read left alone (" +
                   firstProblem + ")";
    }
}

constexpr const char* kNotOpen = "the flight log is not open";

}  // namespace

bool OpenFlightLog(FlightLog& log, const std::string& path, std::string& message) {
    CloseFlightLog(log);
    message.clear();
    std::string loaded;
    if (!pageStoreRead) ReadPageStore(loaded);
    if (!pageStoreUsable) {
        message = path + ": " + pageStoreProblem + "; flights are not logged";
        return false;
    }
    if (!loaded.empty()) message = path + ": " + loaded;
    log.database = &pageStore;
    log.path = path;
    return true;
}

void CloseFlightLog(FlightLog& log) {
    log.database = nullptr;
}

bool AddFlight(FlightLog& log, const LoggedFlight& flight, const std::vector<uint8_t>& demo,
               int64_t& id, bool& added, std::string& error) {
    added = false;
    if (!FlightLogOpen(log)) {
        error = kNotOpen;
        return false;
    }
    FlightStore& store = Store(log);
    if ((id = FindStoredDemo(store, demo)) != 0) return true;
    PageFlightRecord record{.id = store.lastId + 1,
                            .format = kFlightRecordFormat,
                            .row = FlightRowText(flight),
                            .demo = demo};
    if (!WritePageFlight(record)) {
        error = "the page's database refused the flight";
        return false;
    }
    id = AddStoredFlight(store, flight, demo, added);
    return true;
}

bool FindDemo(FlightLog& log, const std::vector<uint8_t>& demo, int64_t& id, std::string& error) {
    id = 0;
    if (!FlightLogOpen(log)) {
        error = kNotOpen;
        return false;
    }
    id = FindStoredDemo(Store(log), demo);
    return true;
}

bool ListFlights(FlightLog& log, FlightOrder order, int limit, std::vector<LoggedFlight>& flights,
                 std::string& error) {
    flights.clear();
    if (!FlightLogOpen(log)) {
        error = kNotOpen;
        return false;
    }
    ListStoredFlights(Store(log), order, limit, flights);
    return true;
}

bool FindFlight(FlightLog& log, int64_t id, LoggedFlight& flight, std::vector<uint8_t>& demo,
                std::string& error) {
    if (!FlightLogOpen(log)) {
        error = kNotOpen;
        return false;
    }
    const StoredFlight* stored = FindStoredFlight(Store(log), id);
    if (stored == nullptr) {
        error = "no flight " + std::to_string(id) + " in the log";
        return false;
    }
    flight = stored->row;
    demo = stored->demo;
    return true;
}

bool ReadHallOfFame(FlightLog& log, int64_t flightId, int limit, HallOfFame& hall,
                    std::string& error) {
    hall = {};
    if (!FlightLogOpen(log)) {
        error = kNotOpen;
        return false;
    }
    StoredHallOfFame(Store(log), flightId, limit, hall);
    return true;
}
