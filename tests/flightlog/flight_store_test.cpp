// The flight log's two stores rank alike: the same random flights, with ties in
// score and in start, assists, unfinished flights and demos given twice, go into
// a real SQLite log and into the in-memory store the page keeps its log in, and
// every list and every hall of fame must come out the same. And a flight's row
// survives the text the page's database keeps it as.
#include "flightlog/flight_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "flightlog/flight_log.h"
#include "flightlog/flight_row_text.h"

namespace {

namespace fs = std::filesystem;

// The fields both stores keep, id included.
std::string Describe(const LoggedFlight& f) {
    // Puts every field both stores keep on one line, so comparing vectors of lines names the
    // flight and the field that differ. The four assist flags and finished are joined with no
    // separator: god mode alone on a finished flight reads 10001.
    return std::to_string(f.id) + ":" + std::to_string(f.startedAt) + "," + std::to_string(f.seed) +
           "," + std::to_string(f.score) + "," + std::to_string(f.enemiesDestroyed) + "," +
           std::to_string(f.frames) + "," + std::to_string(static_cast<int>(f.ending)) + "," +
           std::to_string(f.assists.godMode) + std::to_string(f.assists.rewound) +
           std::to_string(f.assists.loaded) + std::to_string(f.assists.takenOver) +
           std::to_string(f.finished) + "," + std::to_string(f.gameVersionMajor) + "." +
           std::to_string(f.gameVersionMinor) + "," + std::to_string(f.finalPictureHash) + "," +
           std::to_string(f.finalNumbersHash);
}

// One line per flight in the order given, so the comparison checks the order each store returned
// as well as the flights themselves.
std::vector<std::string> Describe(const std::vector<LoggedFlight>& flights) {
    std::vector<std::string> lines;
    for (const LoggedFlight& flight : flights)
        lines.push_back(Describe(flight));
    return lines;
}

// The best list's lines come first, then the rank and the assisted pick as lines of their own, so
// a difference in either shows apart from the list.
std::vector<std::string> Describe(const HallOfFame& hall) {
    std::vector<std::string> lines = Describe(hall.best);
    lines.push_back("rank " + std::to_string(hall.rank));
    lines.push_back("assisted " + Describe(hall.bestAssisted));
    return lines;
}

class FlightStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep separate runs and separate tests from sharing one
        // SQLite file.
        folder = fs::temp_directory_path() /
                 ("rotorfire_flight_store_" + std::to_string(getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same name left, so each test opens an empty log.
        fs::remove_all(folder);
    }
    void TearDown() override {
        // The log is closed before its folder is removed; gtest runs this even when a test stopped
        // at a failed ASSERT.
        CloseFlightLog(log);
        fs::remove_all(folder);
    }

    fs::path folder;
    FlightLog log;
};

// Draws from narrow ranges so that sixty flights hold many ties in start and score, which is where
// the two stores' orderings could part.
LoggedFlight RandomFlight(std::mt19937& random) {
    auto pick = [&random](int count) {
        // The modulo of the 32-bit draw gives 0 to count - 1.
        return static_cast<int>(random() % static_cast<unsigned>(count));
    };
    LoggedFlight flight;
    flight.startedAt = 1'700'000'000 + pick(12);  // few starts: ties
    flight.seed = static_cast<uint32_t>(random());
    // Scores are 0, 100, ..., 500, and one time in ten 300 less, so they run from -300 to 500.
    flight.score = pick(6) * 100 - (pick(10) == 0 ? 300 : 0);  // few scores, some below 0
    flight.enemiesDestroyed = pick(11);
    flight.frames = static_cast<uint32_t>(pick(100000));
    // Any value from 0 through AllDestroyed's, cast to the enum.
    flight.ending = static_cast<GameEnding>(pick(static_cast<int>(GameEnding::AllDestroyed) + 1));
    flight.assists = {.godMode = pick(5) == 0,
                      .rewound = pick(6) == 0,
                      .loaded = pick(8) == 0,
                      .takenOver = pick(8) == 0};
    flight.finished = pick(4) != 0;
    flight.gameVersionMajor = 1;
    flight.gameVersionMinor = static_cast<uint16_t>(pick(3));
    // Two 32-bit draws fill all 64 bits, so hashes above INT64_MAX go through both stores.
    flight.finalPictureHash = (uint64_t{random()} << 32) | random();  // the high bit too
    flight.finalNumbersHash = (uint64_t{random()} << 32) | random();
    return flight;
}

TEST_F(FlightStoreTest, TheSqliteLogAndTheMemoryStoreListAndRankTheSameFlightsTheSame) {
    // Each seed gets its own SQLite file in its own subfolder and a fresh store, and feeds both
    // the same sixty flights.
    for (const uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Closes the previous seed's log; TearDown closes the last one.
        CloseFlightLog(log);
        std::string message, error;
        ASSERT_TRUE(
            OpenFlightLog(log, (folder / std::to_string(seed) / "f.sqlite").string(), message))
            << message;
        FlightStore store;
        std::mt19937 random(seed);
        std::vector<std::vector<uint8_t>> demos;
        for (int i = 0; i < 60; ++i) {
            const LoggedFlight flight = RandomFlight(random);
            // One in eight gives a demo already kept: both keep it once.
            std::vector<uint8_t> demo;
            // demos is empty only before the first flight, so the first flight always brings a new
            // demo.
            if (!demos.empty() && random() % 8 == 0) {
                demo = demos[random() % demos.size()];
            } else {
                // A new demo is 20 to 59 random bytes.
                demo.resize(20 + random() % 40);
                for (uint8_t& byte : demo)
                    byte = static_cast<uint8_t>(random());
                demos.push_back(demo);
            }
            int64_t sqliteId = 0;
            bool sqliteAdded = false, storeAdded = false;
            ASSERT_TRUE(AddFlight(log, flight, demo, sqliteId, sqliteAdded, error)) << error;
            const int64_t storeId = AddStoredFlight(store, flight, demo, storeAdded);
            // Checked after each add, so the first flight where the ids or the added flags part is
            // the one reported.
            ASSERT_EQ(storeId, sqliteId);
            ASSERT_EQ(storeAdded, sqliteAdded);
        }
        for (const FlightOrder order : {FlightOrder::NewestFirst, FlightOrder::BestFirst}) {
            // Limits of 0, one, a few, and more than the sixty flights.
            for (const int limit : {0, 1, 7, 100}) {
                std::vector<LoggedFlight> fromSqlite, fromStore;
                ASSERT_TRUE(ListFlights(log, order, limit, fromSqlite, error)) << error;
                ListStoredFlights(store, order, limit, fromStore);
                EXPECT_EQ(Describe(fromStore), Describe(fromSqlite))
                    << "order " << static_cast<int>(order) << ", limit " << limit;
            }
        }
        // Every flight's hall, and one of a flight not in the log.
        for (int64_t id = 0; id <= store.lastId + 1; ++id) {
            // Each id from 0 through one past the store's last id is read with no limit, a small
            // one, and one above sixty.
            for (const int limit : {0, 5, 100}) {
                HallOfFame fromSqlite, fromStore;
                ASSERT_TRUE(ReadHallOfFame(log, id, limit, fromSqlite, error)) << error;
                StoredHallOfFame(store, id, limit, fromStore);
                EXPECT_EQ(Describe(fromStore), Describe(fromSqlite))
                    << "flight " << id << ", limit " << limit;
            }
        }
    }
}

// Writes each flight as row text and reads it back. Even flights start at a negative time, every
// third scores INT32_MIN and every fifth has seed UINT32_MAX, to reach the ends of each field's
// range.
TEST(FlightRowText, EveryFieldSurvivesItsText) {
    std::mt19937 random(7);
    for (int i = 0; i < 50; ++i) {
        LoggedFlight flight = RandomFlight(random);
        flight.startedAt = i % 2 == 0 ? -flight.startedAt : flight.startedAt;
        flight.score = i % 3 == 0 ? INT32_MIN : flight.score;
        flight.seed = i % 5 == 0 ? UINT32_MAX : flight.seed;
        LoggedFlight read;
        std::string error;
        ASSERT_TRUE(ReadFlightRowText(FlightRowText(flight), read, error)) << error;
        // Describe includes the id, which this check leaves out, so the read flight takes the
        // original's.
        read.id = flight.id;
        EXPECT_EQ(Describe(read), Describe(flight));
    }
}

TEST(FlightRowText, ARowItCannotTrustIsRefusedByName) {
    // The row of a default flight. with() swaps one name's value up to the end of its line and
    // keeps every other line as it was.
    const std::string whole = FlightRowText(LoggedFlight{});
    auto with = [&whole](const std::string& name, const std::string& value) {
        const size_t at = whole.find(name + "=");
        const size_t end = whole.find('\n', at);
        return whole.substr(0, at) + name + "=" + value + whole.substr(end);
    };
    // 4294967296 is one past UINT32_MAX, 12x has trailing text, and -1 is negative for a frame
    // count. Without its first line the row has no started_at, the same message as empty text.
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {with("seed", "4294967296"), "its seed is not a number it can be"},
        {with("score", "12x"), "its score is not a number it can be"},
        {with("ending", "9"), "its ending is not a number it can be"},
        {with("god_mode", "2"), "its god_mode is not a number it can be"},
        {with("frames", "-1"), "its frames is not a number it can be"},
        {whole.substr(whole.find('\n') + 1), "it has no started_at"},
        {"", "it has no started_at"},
    };
    for (const auto& [text, expected] : cases) {
        LoggedFlight read;
        std::string error;
        EXPECT_FALSE(ReadFlightRowText(text, read, error)) << text;
        EXPECT_EQ(error, expected) << text;
    }
    // A newer row's names it does not know are passed over.
    LoggedFlight read;
    std::string error;
    // Names both before and after the known ones are passed over.
    EXPECT_TRUE(ReadFlightRowText("medals=3\n" + whole + "wind=north\n", read, error)) << error;
}

}  // namespace
