// The page's flight log over a stand-in for the page's database (the browser test
// drives IndexedDB itself): the records the page hands over become the log, those
// of a newer format or that cannot be read are left alone in one line, a new
// flight takes an id after every record's and is written as a record of its own,
// and one the database no longer takes is refused in a line. (A page without a
// database at all: the browser test.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flightlog/flight_log.h"
#include "flightlog/flight_row_text.h"
#include "platform/page_storage.h"

namespace {

// The page's database: what it hands over once, and what it was given.
std::vector<PageFlightRecord> pageRecords;
bool pageHasDatabase = true;
int pageHandedOver = 0;
std::vector<PageFlightRecord> pageWritten;

LoggedFlight Flight(int32_t score, int64_t startedAt, bool finished = true) {
    LoggedFlight flight;
    flight.startedAt = startedAt;
    flight.seed = 7;
    flight.score = score;
    flight.frames = 400;
    flight.ending = GameEnding::Left;
    flight.finished = finished;
    flight.finalPictureHash = 0xF000000000000001ull;
    return flight;
}

PageFlightRecord Record(int64_t id, const LoggedFlight& flight, uint8_t demoByte) {
    return {.id = id,
            .format = kFlightRecordFormat,
            .row = FlightRowText(flight),
            .demo = std::vector<uint8_t>(40, demoByte)};
}

std::vector<int64_t> Ids(FlightLog& log, FlightOrder order) {
    std::vector<LoggedFlight> flights;
    std::string error;
    EXPECT_TRUE(ListFlights(log, order, 0, flights, error)) << error;
    std::vector<int64_t> ids;
    for (const LoggedFlight& flight : flights)
        ids.push_back(flight.id);
    return ids;
}

}  // namespace

bool TakePageFlights(std::vector<PageFlightRecord>& records, std::string& why) {
    ++pageHandedOver;
    if (!pageHasDatabase) {
        why = "the page may not use a database (SecurityError)";
        return false;
    }
    records = std::move(pageRecords);
    return true;
}

bool WritePageFlight(const PageFlightRecord& record) {
    if (!pageHasDatabase) return false;
    pageWritten.push_back(record);
    return true;
}

namespace {

// The page reads its database once a visit: one visit, one test.
TEST(PageFlightLog, TheRecordsHandedOverAreTheLogAndEachNewFlightIsARecordOfItsOwn) {
    PageFlightRecord newer = Record(9, Flight(900, 30), 3);
    newer.format = kFlightRecordFormat + 1;
    PageFlightRecord broken = Record(4, Flight(100, 40), 4);
    broken.row = "score=100\n";
    pageRecords = {Record(2, Flight(500, 10), 1), Record(6, Flight(700, 20), 2), newer, broken,
                   Record(7, Flight(800, 50), 1)};  // the demo of flight 2 again

    FlightLog log;
    std::string message, error;
    ASSERT_TRUE(OpenFlightLog(log, "the page's flight log", message));
    EXPECT_EQ(message,
              "the page's flight log: 1 flight(s) of a newer version of rotorfire left alone; 2 "
              "flight(s) that cannot be read left alone (flight 4: it has no started_at)");
    EXPECT_EQ(Ids(log, FlightOrder::NewestFirst), (std::vector<int64_t>{6, 2}));
    EXPECT_EQ(Ids(log, FlightOrder::BestFirst), (std::vector<int64_t>{6, 2}));

    int64_t id = 0;
    bool added = false;
    const LoggedFlight flown = Flight(600, 60);
    ASSERT_TRUE(AddFlight(log, flown, std::vector<uint8_t>(40, 5), id, added, error)) << error;
    EXPECT_TRUE(added);
    EXPECT_EQ(id, 10) << "after every record's id, those left alone too";
    ASSERT_EQ(pageWritten.size(), 1u);
    EXPECT_EQ(pageWritten[0].id, 10);
    EXPECT_EQ(pageWritten[0].format, kFlightRecordFormat);
    EXPECT_EQ(pageWritten[0].row, FlightRowText(flown));
    EXPECT_EQ(pageWritten[0].demo, std::vector<uint8_t>(40, 5));

    // The same demo again is the flight that has it, and nothing is written.
    ASSERT_TRUE(AddFlight(log, flown, std::vector<uint8_t>(40, 1), id, added, error)) << error;
    EXPECT_FALSE(added);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(pageWritten.size(), 1u);

    HallOfFame hall;
    ASSERT_TRUE(ReadHallOfFame(log, 10, 5, hall, error)) << error;
    ASSERT_EQ(hall.best.size(), 3u);
    EXPECT_EQ(hall.rank, 2);
    LoggedFlight found;
    std::vector<uint8_t> demo;
    ASSERT_TRUE(FindFlight(log, 6, found, demo, error)) << error;
    EXPECT_EQ(found.finalPictureHash, 0xF000000000000001ull);
    EXPECT_EQ(demo, std::vector<uint8_t>(40, 2));

    // Opened again in the same visit: the same log, not read twice.
    CloseFlightLog(log);
    ASSERT_TRUE(OpenFlightLog(log, "the page's flight log", message));
    EXPECT_EQ(Ids(log, FlightOrder::NewestFirst), (std::vector<int64_t>{10, 6, 2}));
    EXPECT_EQ(pageHandedOver, 1);

    // The database gone (another page took it over): the flight is refused in a line.
    pageHasDatabase = false;
    EXPECT_FALSE(AddFlight(log, Flight(1, 70), std::vector<uint8_t>(40, 6), id, added, error));
    EXPECT_EQ(error, "the page's database refused the flight");
    EXPECT_EQ(Ids(log, FlightOrder::NewestFirst), (std::vector<int64_t>{10, 6, 2}));
    CloseFlightLog(log);
    EXPECT_FALSE(FlightLogOpen(log));
    std::vector<LoggedFlight> flights;
    EXPECT_FALSE(ListFlights(log, FlightOrder::NewestFirst, 0, flights, error));
    EXPECT_EQ(error, "the flight log is not open");
}

}  // namespace
