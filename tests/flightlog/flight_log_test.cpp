// The flight log on a real SQLite file in a temporary folder: flights kept and
// ranked, the same demo kept once, and the outcomes of a damaged file, a newer
// schema, a folder that cannot be made, and a kill in the middle of a write.
#include "flightlog/flight_log.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

class FlightLogTest : public ::testing::Test {
protected:
    // The folder name carries the process id and the test name so runs do not share files.
    // Leftovers from an earlier run are removed. The log sits inside a "data" folder that does not
    // exist yet, so opening it must create that folder.
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("rotorfire_flight_log_" + std::to_string(getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        path = (folder / "data" / "flights.sqlite").string();
    }
    void TearDown() override {
        // The log is closed before its folder is deleted.
        CloseFlightLog(log);
        fs::remove_all(folder);
    }

    // A flight with its own demo bytes.
    static LoggedFlight Flight(int32_t score, int64_t startedAt, Assists assists = {},
                               bool finished = true) {
        LoggedFlight flight;
        flight.startedAt = startedAt;
        // The seed is taken from startedAt, and enemiesDestroyed is score / 100, so each flight's
        // fields follow from its two numbers.
        flight.seed = static_cast<uint32_t>(startedAt);
        flight.score = score;
        flight.enemiesDestroyed = score / 100;
        flight.frames = 1200;
        flight.ending = GameEnding::Left;
        flight.assists = assists;
        flight.finished = finished;
        flight.gameVersionMajor = 1;
        flight.gameVersionMinor = 1;
        // Above INT64_MAX, so reading it back unchanged shows the full unsigned 64-bit value
        // survives storage.
        flight.finalPictureHash = 0xF123456789ABCDEFull;  // above the largest signed value
        flight.finalNumbersHash = 42;
        return flight;
    }
    static std::vector<uint8_t> DemoOf(int64_t startedAt) {
        // Length and contents both depend on startedAt. For example, 1000 gives 300 + 6 = 306
        // bytes and 2000 gives 305 bytes, so different flights carry different demo bytes.
        std::vector<uint8_t> demo(300 + static_cast<size_t>(startedAt % 7), 0);
        for (size_t i = 0; i < demo.size(); ++i)
            demo[i] = static_cast<uint8_t>(startedAt * 31 + static_cast<int64_t>(i));
        return demo;
    }
    // Adds a flight with its own demo, expects a new row, and returns that row's id.
    int64_t Add(const LoggedFlight& flight) {
        int64_t id = 0;
        bool added = false;
        std::string error;
        EXPECT_TRUE(AddFlight(log, flight, DemoOf(flight.startedAt), id, added, error)) << error;
        EXPECT_TRUE(added);
        return id;
    }

    fs::path folder;
    std::string path;
    FlightLog log;
};

TEST_F(FlightLogTest, KeepsEveryFlightWithItsDemoAndTheSameDemoOnce) {
    std::string message;
    ASSERT_TRUE(OpenFlightLog(log, path, message)) << message;
    EXPECT_TRUE(message.empty());
    const int64_t first = Add(Flight(500, 1000));
    const int64_t second = Add(Flight(700, 2000, {.godMode = true}));
    EXPECT_NE(first, second);

    int64_t again = 0;
    bool added = true;
    std::string error;
    // Identical demo bytes are not stored again: added comes back false, with the id of the flight
    // already holding them.
    ASSERT_TRUE(AddFlight(log, Flight(500, 1000), DemoOf(1000), again, added, error));
    EXPECT_FALSE(added) << "the same bytes";
    EXPECT_EQ(again, first);
    ASSERT_TRUE(FindDemo(log, DemoOf(2000), again, error)) << error;
    EXPECT_EQ(again, second);
    std::vector<uint8_t> other = DemoOf(2000);
    other.back() ^= 1;
    // FindDemo succeeds but reports id 0 when no stored demo matches; flipping one bit of the last
    // byte is enough.
    ASSERT_TRUE(FindDemo(log, other, again, error)) << error;
    EXPECT_EQ(again, 0) << "a byte apart is another demo";

    LoggedFlight found;
    std::vector<uint8_t> demo;
    ASSERT_TRUE(FindFlight(log, second, found, demo, error)) << error;
    EXPECT_EQ(demo, DemoOf(2000));
    EXPECT_EQ(found.score, 700);
    EXPECT_TRUE(found.assists.godMode);
    EXPECT_EQ(found.finalPictureHash, 0xF123456789ABCDEFull);
    EXPECT_FALSE(FindFlight(log, 999, found, demo, error));
    EXPECT_EQ(error, "no flight 999 in the log");

    // Closed and opened again, everything is there.
    CloseFlightLog(log);
    // Reopening the same file must show both flights. In newest-first order, the second comes
    // first; it was added later and started later.
    ASSERT_TRUE(OpenFlightLog(log, path, message)) << message;
    std::vector<LoggedFlight> flights;
    ASSERT_TRUE(ListFlights(log, FlightOrder::NewestFirst, 0, flights, error)) << error;
    ASSERT_EQ(flights.size(), 2u);
    EXPECT_EQ(flights[0].id, second) << "newest first";
    EXPECT_EQ(flights[1].id, first);
}

TEST_F(FlightLogTest, TheHallOfFameRanksFinishedFlightsWithoutAssists) {
    std::string message, error;
    ASSERT_TRUE(OpenFlightLog(log, path, message)) << message;
    const int64_t low = Add(Flight(100, 1));
    const int64_t tieEarlier = Add(Flight(400, 2));
    const int64_t tieLater = Add(Flight(400, 3));
    const int64_t best = Add(Flight(900, 4));
    const int64_t godMode = Add(Flight(5000, 5, {.godMode = true}));
    const int64_t rewound = Add(Flight(3000, 6, {.rewound = true}));
    const int64_t unfinished = Add(Flight(8000, 7, {}, false));

    HallOfFame hall;
    // Eligible flights are finished ones without assists. The best three are ranked by score, with
    // ties going to the earlier start. rank is the asked-for flight's place among them (tieLater
    // is third).
    ASSERT_TRUE(ReadHallOfFame(log, tieLater, 3, hall, error)) << error;
    ASSERT_EQ(hall.best.size(), 3u);
    EXPECT_EQ(hall.best[0].id, best);
    EXPECT_EQ(hall.best[1].id, tieEarlier) << "among equals, the earlier first";
    EXPECT_EQ(hall.best[2].id, tieLater);
    EXPECT_EQ(hall.rank, 3);
    // The assisted flights are god mode at 5000 and rewound at 3000, so bestAssisted is the higher
    // of the two. The unfinished 8000 has no assists and does not count here.
    EXPECT_EQ(hall.bestAssisted.id, godMode);

    const struct {
        int64_t id;
        int64_t rank;
    } ranks[] = {{best, 1}, {tieEarlier, 2}, {low, 4}, {godMode, 0}, {rewound, 0}, {unfinished, 0}};
    for (const auto& r : ranks) {
        ASSERT_TRUE(ReadHallOfFame(log, r.id, 5, hall, error)) << error;
        EXPECT_EQ(hall.rank, r.rank) << r.id;
    }

    std::vector<LoggedFlight> flights;
    ASSERT_TRUE(ListFlights(log, FlightOrder::BestFirst, 0, flights, error)) << error;
    ASSERT_EQ(flights.size(), 7u);
    EXPECT_EQ(flights[0].id, best);
    EXPECT_EQ(flights[3].id, low);
    // Best-first lists the four eligible flights, then the rest by score: unfinished 8000, god
    // mode 5000, rewound 3000.
    EXPECT_EQ(flights[4].id, unfinished) << "then the rest, by score";
    // A limit of 2 cuts the list to its first two entries; 0 returns every flight.
    ASSERT_TRUE(ListFlights(log, FlightOrder::BestFirst, 2, flights, error)) << error;
    EXPECT_EQ(flights.size(), 2u);
}

// Whatever happens to the file or its folder, one line, and the game plays on.
TEST_F(FlightLogTest, AFileItCannotUseIsOneLine) {
    std::string message;
    fs::create_directories(fs::path(path).parent_path());

    // Damaged: moved aside, and a new log is started.
    {
        // 4096 bytes that are not a database. Opening still succeeds: the file is moved aside
        // under a name containing ".damaged-", a fresh log starts, and the message says why.
        std::ofstream(path) << std::string(4096, 'x');
        ASSERT_TRUE(OpenFlightLog(log, path, message));
        EXPECT_NE(message.find("damaged"), std::string::npos) << message;
        EXPECT_NE(message.find(".damaged-"), std::string::npos) << message;
        Add(Flight(10, 10));
        CloseFlightLog(log);
        int damagedFiles = 0;
        for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
            damagedFiles += entry.path().string().find(".damaged-") != std::string::npos;
        EXPECT_EQ(damagedFiles, 1);
    }
    // From a newer version: left alone.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // Marks the file with a schema number higher than the log knows. Opening then fails with a
        // one-line message, leaves the file's size unchanged, and leaves the log closed.
        sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        const auto before = fs::file_size(path);
        EXPECT_FALSE(OpenFlightLog(log, path, message));
        EXPECT_NE(message.find("newer version"), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos);
        EXPECT_EQ(fs::file_size(path), before);
        EXPECT_FALSE(FlightLogOpen(log));
    }
    // A folder that cannot be made: a file stands where it would be.
    {
        // The parent of this path is the database file itself, so the folder cannot be made. A log
        // that failed to open then refuses AddFlight.
        const std::string blocked =
            (folder / "data" / "flights.sqlite" / "flights.sqlite").string();
        EXPECT_FALSE(OpenFlightLog(log, blocked, message));
        EXPECT_NE(message.find("cannot create its folder"), std::string::npos) << message;
        int64_t id = 0;
        bool added = false;
        std::string error;
        EXPECT_FALSE(AddFlight(log, Flight(1, 1), DemoOf(1), id, added, error));
    }
}

bool IntegrityOk(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return false;
    sqlite3_stmt* check = nullptr;
    bool ok = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
              sqlite3_step(check) == SQLITE_ROW &&
              std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    sqlite3_close(db);
    return ok;
}

// Killed in the middle of writing a flight: the file is whole, every earlier
// flight is there, and the one being written is not.
TEST_F(FlightLogTest, AKillInTheMiddleOfAWriteLosesNothingEarlier) {
    std::string message;
    ASSERT_TRUE(OpenFlightLog(log, path, message)) << message;
    for (int i = 1; i <= 5; ++i)
        Add(Flight(100 * i, i));
    CloseFlightLog(log);

    // The child writes one more flight with the pause variable set, in the expectation that it is
    // still inside AddFlight when killed 500 ms later. _exit leaves the child without running the
    // test framework's exit handling.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("ROTORFIRE_TEST_FLIGHT_LOG_PAUSE_MS", "10000", 1);
        FlightLog writer;
        std::string why;
        int64_t id = 0;
        bool added = false;
        if (OpenFlightLog(writer, path, why))
            AddFlight(writer, Flight(9999, 99), DemoOf(99), id, added, why);
        _exit(0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    waitpid(child, &status, 0);
    // Had the child exited on its own, the write would have completed and the test would not show
    // a kill mid-write.
    EXPECT_TRUE(WIFSIGNALED(status)) << "killed inside the write";

    // After the kill, the database passes its integrity check and holds the five earlier flights,
    // the newest started at 5. It also accepts another flight.
    EXPECT_TRUE(IntegrityOk(path));
    ASSERT_TRUE(OpenFlightLog(log, path, message)) << message;
    std::vector<LoggedFlight> flights;
    std::string error;
    ASSERT_TRUE(ListFlights(log, FlightOrder::NewestFirst, 0, flights, error)) << error;
    ASSERT_EQ(flights.size(), 5u);
    EXPECT_EQ(flights.front().startedAt, 5);
    Add(Flight(600, 6));  // and it takes the next flight
}

}  // namespace
