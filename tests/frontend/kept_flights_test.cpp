// Every flight kept in the log, through the headless backend and a real SQLite
// file in the test's own data folder: a flight flown to its end is there with its
// numbers and a demo that replays to the same end, --export writes what --play
// shows, --import keeps every corpus demo with the numbers its replay gives and
// refuses a tampered one, a game killed in flight or in the middle of the log's
// write loses nothing, and a log it cannot use leaves the game playing.
#include "frontend/kept_flights.h"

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

#include "demo/demo_format.h"
#include "flightlog/flight_log.h"
#include "frontend/demos.h"
#include "frontend/flight_log_commands.h"
#include "frontend/play.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/session.h"
#include "tests/support/demo_corpus.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own data folder under HOME, named after the test. XDG_DATA_HOME points there,
// so the game's log is the flights.sqlite inside data/rotorfire.
class KeptFlights : public ::testing::Test {
protected:
    void SetUp() override {
        // A data folder of the test's own inside the program's temporary home.
        data = fs::path(std::getenv("HOME")) /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Removed before XDG_DATA_HOME is set, so flights from an earlier run of the same test are
        // not in the log. The folder itself is not made here; tests that write into data create it
        // themselves.
        fs::remove_all(data);
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        folder = data / "rotorfire";
        // Default session settings, so no test starts from another's settings.
        ConfigureSession(SessionSettings{});
    }
    void TearDown() override {
        // Flight keeping stops before the folder goes away.
        StopKeepingFlights();
        std::error_code ignored;
        // Owner write and search bits come back first, because the read-only case leaves the
        // folder unwritable and remove_all could not then delete its contents. The error_code
        // overload keeps a missing folder from throwing.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(data);
    }

    // One game in the window's play, the gun firing, Escape at the given frame.
    static int Fly(uint32_t seed, uint32_t escapeFrame) {
        // The backend is cleared so no key press, mouse state or seed carries over from an earlier
        // flight. Mouse button 1 stays held, so the gun fires every frame. PlayGames' exit status
        // is returned, and the tests expect 0.
        headless::Reset();
        headless::SetSeed(seed);
        headless::SetMouse(160, 120, 1);
        headless::PressKeyAtFrame(kVkEscape, escapeFrame);
        Options options;
        options.once = true;
        return PlayGames(options);
    }

    // Opens the log afresh for each list and closes it again, so it shows what the game committed
    // rather than what a handle held through a flight saw. EXPECT is used, not ASSERT, because
    // gtest's ASSERT cannot return from a function with a value.
    std::vector<LoggedFlight> Flights(FlightOrder order = FlightOrder::NewestFirst) {
        FlightLog log;
        std::string message;
        std::vector<LoggedFlight> flights;
        EXPECT_TRUE(OpenDataFolderLog(log, message)) << message;
        EXPECT_TRUE(ListFlights(log, order, 0, flights, message)) << message;
        CloseFlightLog(log);
        return flights;
    }

    // Returns the demo bytes the log keeps for the id. The vector stays empty if opening or
    // finding fails, and the EXPECT reports it.
    std::vector<uint8_t> DemoOf(int64_t id) {
        FlightLog log;
        std::string message;
        LoggedFlight flight;
        std::vector<uint8_t> demo;
        EXPECT_TRUE(OpenDataFolderLog(log, message)) << message;
        EXPECT_TRUE(FindFlight(log, id, flight, demo, message)) << message;
        CloseFlightLog(log);
        return demo;
    }

    // The log the game writes inside the test's data folder.
    std::string LogPath() const { return (folder / "flights.sqlite").string(); }

    // What is left in the data folder but the log.
    std::vector<std::string> Leftovers() const {
        // With the error_code overload, a folder that was never made gives an empty list instead
        // of throwing.
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().string();
            // A prefix test: flights.sqlite and any file whose name begins with it are skipped.
            // Anything else, such as flight-<pid>.demo.part, counts as left over.
            if (name.rfind("flights.sqlite", 0) != 0) names.push_back(name);
        }
        return names;
    }

    fs::path data, folder;
};

bool IntegrityOk(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return false;
    sqlite3_stmt* check = nullptr;
    const bool ok =
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW &&
        std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    // Both calls run whether or not the check passed; finalize accepts the null a failed prepare
    // leaves.
    sqlite3_finalize(check);
    sqlite3_close(db);
    return ok;
}

// Decodes the bytes into a demo reused across calls and plays it on a freshly reset backend.
// Whatever it reached is returned for comparison with the logged numbers.
DemoOutcome Replay(const std::vector<uint8_t>& bytes) {
    static Demo demo;
    DemoError error = {};
    EXPECT_TRUE(ReadDemo(bytes.data(), bytes.size(), demo, error)) << error.message;
    headless::Reset();
    return RunDemo(demo, false, nullptr, nullptr);
}

TEST_F(KeptFlights, AFlightFlownToItsEndIsInTheLogAndItsDemoReplaysToTheSameEnd) {
    // Seed 4321 and Escape at frame 90. No Return is pressed, so god mode never comes on.
    ASSERT_EQ(Fly(4321, 90), 0);
    const std::vector<LoggedFlight> flights = Flights();
    ASSERT_EQ(flights.size(), 1u);
    const LoggedFlight& flight = flights.front();
    EXPECT_TRUE(flight.finished);
    EXPECT_EQ(flight.seed, 4321u);
    EXPECT_EQ(flight.ending, GameEnding::Left);
    // No key but Escape was pressed, so no assist is recorded.
    EXPECT_FALSE(flight.assists.Any());
    // The message is built only on failure, when the list is non-empty, so front() has an element.
    EXPECT_TRUE(Leftovers().empty()) << Leftovers().front();

    // Every number the log stored must equal what a replay of its own demo reaches.
    const DemoOutcome replay = Replay(DemoOf(flight.id));
    EXPECT_FALSE(replay.outOfStep);
    EXPECT_EQ(flight.frames, replay.reached.frame);
    EXPECT_EQ(flight.score, replay.score);
    EXPECT_EQ(flight.enemiesDestroyed, replay.enemiesDestroyed);
    EXPECT_EQ(flight.finalPictureHash, replay.reached.pictureHash);
    EXPECT_EQ(flight.finalNumbersHash, replay.reached.numbersHash);

    // --export writes a demo that plays; a second time it keeps the file.
    const std::string exported = (data / "exported.demo").string();
    Options options;
    options.exportId = flight.id;
    options.exportPath = exported;
    testing::internal::CaptureStderr();
    // The first export writes the file. The second finds it there and, without force, exits 2 with
    // the line checked below.
    EXPECT_EQ(ExportFlight(options), 0);
    EXPECT_EQ(ExportFlight(options), 2);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(exported + ": already exists (--force replaces it)\n"), std::string::npos)
        << said;
    // The exported file is run through TimeDemo to show it plays; its stdout is captured only to
    // keep test output quiet.
    Options play;
    play.timedemoPath = exported;
    headless::Reset();
    testing::internal::CaptureStdout();
    EXPECT_EQ(TimeDemo(play), 0);
    testing::internal::GetCapturedStdout();
    // The log holds one flight, so id+1 is absent. Force is set so the refusal is about the id and
    // not about the file that now exists.
    options.exportId = flight.id + 1;
    options.force = true;
    testing::internal::CaptureStderr();
    EXPECT_EQ(ExportFlight(options), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "rotorfire: no flight " + std::to_string(flight.id + 1) + " in the log\n");
}

// --play-flight shows the logged demo with the demo player (Escape stops it); an id
// the log does not have is one line.
TEST_F(KeptFlights, PlayFlightShowsTheLoggedDemo) {
    // A 60-frame flight gets logged. The player then stops at Escape on frame 30, so at least 30
    // pictures are presented.
    ASSERT_EQ(Fly(11, 60), 0);
    const int64_t id = Flights().front().id;
    headless::Reset();
    headless::PressKeyAtFrame(Key::Escape, 30);
    Options options;
    options.playFlightId = id;
    EXPECT_EQ(PlayLoggedFlight(options), 0);
    EXPECT_GE(headless::PresentCount(), 30u);
    // A missing id gives exit 2 and one line, before any game window opens.
    options.playFlightId = id + 1;
    headless::Reset();
    testing::internal::CaptureStderr();
    EXPECT_EQ(PlayLoggedFlight(options), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "rotorfire: no flight " + std::to_string(id + 1) + " in the log\n");
    EXPECT_EQ(headless::GamesOpened(), 0) << "no window for a flight that is not there";
}

// A flight recorded with --record is kept too, its file left where it was asked for.
TEST_F(KeptFlights, ARecordedFlightIsKeptAndItsFileStays) {
    // SetUp removed data, so its folder is made before RecordDemo writes there. Seed 5 is given,
    // and Escape at frame 25 ends the flight at 25 frames.
    const std::string path = (data / "recorded.demo").string();
    fs::create_directories(data);
    Options options;
    options.recordPath = path;
    options.seedGiven = true;
    options.seed = 5;
    headless::Reset();
    headless::PressKeyAtFrame(kVkEscape, 25);
    testing::internal::CaptureStderr();
    EXPECT_EQ(RecordDemo(options), 0);
    testing::internal::GetCapturedStderr();
    const std::vector<LoggedFlight> flights = Flights();
    ASSERT_EQ(flights.size(), 1u);
    EXPECT_EQ(flights.front().frames, 25u);
    EXPECT_EQ(flights.front().seed, 5u);
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
    // The log keeps the same bytes as the file --record left in place.
    EXPECT_EQ(DemoOf(flights.front().id), bytes);
}

// A demo taken over (T) and recorded with --play --record: the flight flown on is
// kept, as taken over, with the numbers its game ended with.
TEST_F(KeptFlights, AFlightTakenOverAndRecordedIsKept) {
    // The tour demo from the corpus is played. T at frame 40 takes it over, and Escape at 70 ends
    // the flight flown on. Stderr is shown only if the count fails.
    const std::string path = (data / "taken.demo").string();
    fs::create_directories(data);
    Options options;
    options.playPath = std::string(ROTORFIRE_DEMO_CORPUS) + "/tour.demo";
    options.recordPath = path;
    headless::Reset();
    headless::PressKeyAtFrame(Key::T, 40);
    headless::PressKeyAtFrame(Key::Escape, 70);
    testing::internal::CaptureStderr();
    EXPECT_EQ(PlayDemo(options), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    const std::vector<LoggedFlight> flights = Flights();
    ASSERT_EQ(flights.size(), 1u) << said;
    EXPECT_EQ(flights.front().frames, 70u);
    EXPECT_TRUE(flights.front().assists.takenOver);
    EXPECT_TRUE(flights.front().finished);
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
    EXPECT_EQ(DemoOf(flights.front().id), bytes);
}

// Each corpus demo is imported in turn; the list must hold at least ten.
TEST_F(KeptFlights, ImportKeepsEveryCorpusDemoWithTheNumbersOfItsReplay) {
    const std::string corpus = ROTORFIRE_DEMO_CORPUS;
    const std::vector<CorpusEntry> entries = ReadCorpusList(corpus);
    ASSERT_GE(entries.size(), 10u);
    for (const CorpusEntry& entry : entries) {
        SCOPED_TRACE(entry.name);
        Options options;
        options.importPath = corpus + "/" + entry.name + ".demo";
        testing::internal::CaptureStdout();
        EXPECT_EQ(ImportFlight(options), 0);
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_NE(said.find("imported as flight"), std::string::npos) << said;
        // The latest added (imports are dated by their files).
        LoggedFlight flight;
        // The highest id is the latest row. Newest-first ordering goes by date, and imports take
        // their files' dates, so the first listed may be another.
        for (const LoggedFlight& logged : Flights()) {
            if (logged.id > flight.id) flight = logged;
        }
        EXPECT_TRUE(flight.finished);
        EXPECT_EQ(flight.frames, entry.frames);
        EXPECT_EQ(flight.finalPictureHash, entry.pictureHash);
        EXPECT_EQ(flight.finalNumbersHash, entry.numbersHash);
        std::ifstream file(options.importPath, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
        EXPECT_EQ(DemoOf(flight.id), bytes);
        const DemoOutcome replay = Replay(bytes);
        EXPECT_EQ(flight.score, replay.score);
        EXPECT_EQ(flight.enemiesDestroyed, replay.enemiesDestroyed);
        EXPECT_EQ(flight.ending, replay.ending);
        // God mode used in the replay must show in the assists; the flag alone, without the replay
        // using it, is not a failure.
        EXPECT_TRUE(flight.assists.godMode || !replay.godModeUsed) << "as the replay shows";

        // The same bytes again: one line naming the flight that has them.
        testing::internal::CaptureStdout();
        // Importing the same bytes again exits 0 and adds no row. The count after the loop checks
        // this against the number of entries.
        EXPECT_EQ(ImportFlight(options), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), options.importPath +
                                                              ": already in the log as flight " +
                                                              std::to_string(flight.id) + "\n");
    }
    EXPECT_EQ(Flights().size(), entries.size());
}

// One way to spoil the fight demo, and what the import must answer.
struct Tampering {
    const char* name;
    size_t at;         // the byte changed; 0: the file cut in half
    int status;        // the import's exit status
    const char* says;  // in its one line
};

TEST_F(KeptFlights, ATamperedDemoIsRefusedWithItsReasonAndAnUnfinishedOneIsNotRanked) {
    const std::string source = std::string(ROTORFIRE_DEMO_CORPUS) + "/fight.demo";
    std::ifstream file(source, std::ios::binary);
    const std::vector<uint8_t> original((std::istreambuf_iterator<char>(file)), {});
    // Two single-byte changes must fail replay with exit 3. A file cut in half must fail reading
    // with exit 2.
    const Tampering cases[] = {
        {"a frame's input", 300, 3, "demo out of step at frame"},
        {"the seed", 12, 3, "demo out of step at frame"},
        {"cut in half", 0, 2, "promises"},
    };
    const std::string path = (data / "tampered.demo").string();
    for (const Tampering& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the original bytes, so it changes one thing only. The changed byte
        // has bit 0x10 flipped.
        std::vector<uint8_t> bytes = original;
        if (c.at == 0) {
            bytes.resize(bytes.size() / 2);
        } else {
            bytes[c.at] ^= 0x10;
        }
        // The tampered file goes in data, which SetUp removed.
        fs::create_directories(data);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        Options options;
        options.importPath = path;
        testing::internal::CaptureStderr();
        EXPECT_EQ(ImportFlight(options), c.status);
        const std::string said = testing::internal::GetCapturedStderr();
        // A prefix test: the line starts with the program name, the path and "not imported: ".
        EXPECT_EQ(said.rfind("rotorfire: " + path + ": not imported: ", 0), 0u) << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        // Exactly one line: the only newline is the last character.
        EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    }
    // None of the refused demos reached the log.
    EXPECT_TRUE(Flights().empty());

    // A recording that never finished: kept as unfinished, ranked nowhere.
    static Demo demo;
    DemoError error = {};
    ASSERT_TRUE(ReadDemo(original.data(), original.size(), demo, error)) << error.message;
    // Cut to 100 frames, with only the checkpoints those frames reach. Marked cutShort, it stands
    // as a recording that never finished.
    demo.frames.resize(100);
    demo.checkpoints.resize(100 / kDemoCheckpointInterval);
    demo.cutShort = true;
    std::vector<uint8_t> unfinished;
    ASSERT_TRUE(EncodeDemo(demo, unfinished, error)) << error.message;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(unfinished.data()),
               static_cast<std::streamsize>(unfinished.size()));
    Options options;
    options.importPath = path;
    testing::internal::CaptureStdout();
    EXPECT_EQ(ImportFlight(options), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("unfinished after 100 frames"),
              std::string::npos);
    const std::vector<LoggedFlight> flights = Flights();
    ASSERT_EQ(flights.size(), 1u);
    EXPECT_FALSE(flights.front().finished);
    EXPECT_EQ(flights.front().frames, 100u);
    FlightLog log;
    std::string message;
    HallOfFame hall;
    ASSERT_TRUE(OpenDataFolderLog(log, message)) << message;
    // An unfinished flight has no place: the hall has no best entries and the rank is 0.
    ASSERT_TRUE(ReadHallOfFame(log, flights.front().id, 5, hall, message)) << message;
    CloseFlightLog(log);
    EXPECT_TRUE(hall.best.empty());
    EXPECT_EQ(hall.rank, 0);
}

// Waits until the file exists and holds at least so many bytes.
bool WaitForFile(const fs::path& path, uintmax_t bytes) {
    // Up to 1000 tries, 20 ms apart, so about 20 seconds. The error_code overloads let a file that
    // does not exist yet simply fail this try.
    for (int i = 0; i < 1000; ++i) {
        std::error_code error;
        if (fs::exists(path, error) && fs::file_size(path, error) >= bytes) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

pid_t FlyInAChild(uint32_t escapeFrame, const char* pauseInTheWriteMs) {
    // The parent gets the child's pid, or -1 if fork failed, which callers catch with ASSERT_GT.
    // The child flies and never comes back.
    const pid_t child = fork();
    if (child != 0) return child;
    // Set only in the child, after the fork, so the test's own flights write without the pause.
    if (pauseInTheWriteMs != nullptr)
        setenv("ROTORFIRE_TEST_FLIGHT_LOG_PAUSE_MS", pauseInTheWriteMs, 1);
    headless::Reset();
    headless::SetMouse(160, 120, 0);
    // The mouse button is up, so the gun never fires.
    headless::PressKeyAtFrame(kVkReturn, 2);  // god mode: nothing ends the flight early
    headless::PressKeyAtFrame(kVkEscape, escapeFrame);
    Options options;
    options.once = true;
    PlayGames(options);
    // _exit skips atexit handlers and stream flushing, so the forked copy does not run the
    // parent's gtest teardown or reporting.
    _exit(0);
}

void Kill(pid_t child) {
    // SIGKILL gives the child no chance to tidy up. WIFSIGNALED shows it was killed, not that it
    // exited on its own first.
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "killed before it ended";
}

TEST_F(KeptFlights, AGameKilledInFlightIsKeptAtTheNextStartAsUnfinished) {
    // Flight 1 is finished and logged first. The child flies toward the demo frame limit, so
    // nothing ends it before the kill.
    ASSERT_EQ(Fly(7, 30), 0);
    const pid_t child = FlyInAChild(kMaxDemoFrames - 1, nullptr);
    ASSERT_GT(child, 0);
    // A second of flight reaches the file.
    const fs::path part = folder / ("flight-" + std::to_string(child) + ".demo.part");
    // The part file is named by the child's pid and must hold 200 bytes before the kill.
    EXPECT_TRUE(WaitForFile(part, 200));
    Kill(child);
    EXPECT_TRUE(IntegrityOk(LogPath()));
    // The killed flight is not in the log yet; only the next StartKeepingFlights picks it up.
    ASSERT_EQ(Flights().size(), 1u) << "not yet: at the next start";

    testing::internal::CaptureStderr();
    StartKeepingFlights();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(
        said.find("an unfinished flight of a game that was stopped is in the log as flight 2"),
        std::string::npos)
        << said;
    const std::vector<LoggedFlight> flights = Flights();
    ASSERT_EQ(flights.size(), 2u);
    // The killed flight is the one with id 2; newest-first order is by date, so it is found by id
    // and not by position.
    const LoggedFlight& killed = flights[0].id == 2 ? flights[0] : flights[1];
    EXPECT_FALSE(killed.finished);
    EXPECT_GT(killed.frames, 0u);
    EXPECT_TRUE(Leftovers().empty());
    EXPECT_TRUE(IntegrityOk(LogPath()));
}

TEST_F(KeptFlights, AGameKilledWhileItWritesTheLogLosesNothing) {
    ASSERT_EQ(Fly(7, 30), 0);
    ASSERT_EQ(Fly(8, 30), 0);
    // Two finished flights first, then a child that escapes at 40 and pauses 10 s inside the log's
    // write.
    const pid_t child = FlyInAChild(40, "10000");
    ASSERT_GT(child, 0);
    // The finished recording is there: the child is writing it into the log.
    EXPECT_TRUE(WaitForFile(folder / ("flight-" + std::to_string(child) + ".demo"), 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Kill(child);
    EXPECT_TRUE(IntegrityOk(LogPath()));
    // The log is intact and still holds only the two earlier flights.
    EXPECT_EQ(Flights().size(), 2u);

    // The next start keeps the finished flight the killed game left.
    testing::internal::CaptureStderr();
    StartKeepingFlights();
    testing::internal::GetCapturedStderr();
    const std::vector<LoggedFlight> flights = Flights();
    // The next start logs the finished flight the killed game left, as the third, and no file is
    // left behind.
    ASSERT_EQ(flights.size(), 3u);
    for (const LoggedFlight& flight : flights)
        EXPECT_TRUE(flight.finished);
    EXPECT_TRUE(Leftovers().empty());
}

struct LogTrouble {
    const char* name;
    void (*make)(const fs::path& folder);
    const char* says;
    // flightsAfter 0 skips the count check after the game.
    size_t flightsAfter;  // in a log opened afterwards; 0: none can be opened
};

TEST_F(KeptFlights, ALogThatCannotBeUsedIsOneLineAndTheGamePlaysOn) {
    const LogTrouble cases[] = {
        {"damaged",
         [](const fs::path& at) {
             // 4096 bytes of 'x' stand where the log file goes. A log opened afterwards must hold
             // one flight.
             fs::create_directories(at);
             std::ofstream(at / "flights.sqlite") << std::string(4096, 'x');
         },
         "damaged", 1},
        {"from a newer version",
         [](const fs::path& at) {
             fs::create_directories(at);
             sqlite3* db = nullptr;
             sqlite3_open((at / "flights.sqlite").c_str(), &db);
             // The file is a real database whose user_version is raised past what the game
             // accepts.
             sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         "made by a newer version of rotorfire", 0},
        {"a file where the folder goes",
         [](const fs::path& at) {
             // Only the parent is made, and a plain file takes the folder's name.
             fs::create_directories(at.parent_path());
             std::ofstream(at) << "not a folder";
         },
         "cannot create its folder", 0},
        // Whoever may write anywhere (root) cannot see this one.
        {"a read-only folder",
         [](const fs::path& at) {
             fs::create_directories(at);
             // Owner read and search, no write.
             fs::permissions(at, fs::perms::owner_read | fs::perms::owner_exec);
         },
         "flights are not logged", 0},
    };
    for (const LogTrouble& c : cases) {
        SCOPED_TRACE(c.name);
        // Root is not held back by permission bits, so this case is skipped under euid 0.
        if (std::string(c.name) == "a read-only folder" && geteuid() == 0) continue;
        std::error_code ignored;
        // Write access comes back before removal, since the read-only case before may have left
        // the folder unwritable.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(data);
        c.make(folder);
        testing::internal::CaptureStderr();
        // Whatever the trouble, the game exits 0, opens one window and says one line naming the
        // reason.
        EXPECT_EQ(Fly(5, 20), 0);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(headless::GamesOpened(), 1);
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
        // Flight keeping stops before the next case rebuilds the folder.
        StopKeepingFlights();
        if (c.flightsAfter > 0) {
            EXPECT_EQ(Flights().size(), c.flightsAfter);
        }
    }
}

}  // namespace
