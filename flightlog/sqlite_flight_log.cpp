// The flight log on SQLite's C library.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <thread>

#include "flightlog/flight_log.h"
#include "flightlog/flight_store.h"
#include "platform/system.h"

namespace {

namespace fs = std::filesystem;

// FlightLog::database holds the sqlite3 handle, or null while the log is closed.
sqlite3* Db(const FlightLog& log) {
    return static_cast<sqlite3*>(log.database);
}

// The schema, one step per version: the step from version i to i + 1 is kMigrations[i].
const char* const kMigrations[] = {
    "CREATE TABLE flights ("
    "  id INTEGER PRIMARY KEY,"
    "  started_at INTEGER NOT NULL,"
    "  seed INTEGER NOT NULL,"
    "  score INTEGER NOT NULL,"
    "  enemies_destroyed INTEGER NOT NULL,"
    "  frames INTEGER NOT NULL,"
    "  ending INTEGER NOT NULL,"
    "  god_mode INTEGER NOT NULL,"
    "  rewound INTEGER NOT NULL,"
    "  loaded INTEGER NOT NULL,"
    "  taken_over INTEGER NOT NULL,"
    "  assisted INTEGER NOT NULL,"
    "  finished INTEGER NOT NULL,"
    "  version_major INTEGER NOT NULL,"
    "  version_minor INTEGER NOT NULL,"
    "  final_picture_hash INTEGER NOT NULL,"
    "  final_numbers_hash INTEGER NOT NULL,"
    "  demo_hash INTEGER NOT NULL,"
    "  demo BLOB NOT NULL);"
    "CREATE INDEX flights_by_demo ON flights(demo_hash);"
    "CREATE INDEX flights_by_rank ON flights(finished, assisted, score DESC, started_at, id);",
};
// A schema version without its step, or a step without its version, stops the build.
static_assert(sizeof(kMigrations) / sizeof(kMigrations[0]) == kFlightLogSchemaVersion);

// How long a statement waits for a lock another connection holds before it fails with SQLITE_BUSY.
constexpr int kBusyTimeoutMs = 2000;

// The flight's columns, in the order every query reads them.
constexpr const char* kColumns =
    "id, started_at, seed, score, enemies_destroyed, frames, ending, god_mode, rewound, "
    "loaded, taken_over, finished, version_major, version_minor, final_picture_hash, "
    "final_numbers_hash";

// sqlite3_open_v2 leaves the handle null only when it cannot allocate one, so a null db means out
// of memory.
std::string LastError(sqlite3* db) {
    return db != nullptr ? sqlite3_errmsg(db) : "out of memory";
}

// Extended result codes keep the primary code in the low byte, so the extended forms of
// SQLITE_CORRUPT count too. Only these two move the file aside; any other failure, such as a
// locked or unwritable file, leaves the file where it is.
bool Damaged(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// One prepared statement, finalised when it goes.
struct Statement {
    sqlite3_stmt* statement = nullptr;
    Statement(sqlite3* db, const char* sql, int& code) {
        code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    }
    ~Statement() { sqlite3_finalize(statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
};

int Execute(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// A new, empty file reads version 0, so Migrate builds the whole schema from the first step.
int ReadUserVersion(sqlite3* db, int& version) {
    int code = SQLITE_OK;
    Statement read(db, "PRAGMA user_version", code);
    if (code != SQLITE_OK) return code;
    code = sqlite3_step(read.statement);
    if (code != SQLITE_ROW) return code;
    version = sqlite3_column_int(read.statement, 0);
    return SQLITE_OK;
}

// Brings the schema from its version to the newest, each step in a transaction.
int Migrate(sqlite3* db, int from) {
    // BEGIN IMMEDIATE takes the write lock before the step runs, and the new user_version commits
    // with the step it records; on failure both roll back and the file stays at its last whole
    // version, to be migrated again at the next open.
    for (int version = from; version < kFlightLogSchemaVersion; ++version) {
        int code = Execute(db, "BEGIN IMMEDIATE");
        if (code == SQLITE_OK) code = Execute(db, kMigrations[version]);
        if (code == SQLITE_OK) {
            const std::string setVersion = "PRAGMA user_version = " + std::to_string(version + 1);
            code = Execute(db, setVersion.c_str());
        }
        if (code == SQLITE_OK) code = Execute(db, "COMMIT");
        if (code != SQLITE_OK) {
            Execute(db, "ROLLBACK");
            return code;
        }
    }
    return SQLITE_OK;
}

// Fifteen characters of local time, year first, so files moved aside sort by when they were moved.
std::string Timestamp() {
    const std::tm local = os::LocalTime(std::time(nullptr));
    char text[32];
    std::strftime(text, sizeof(text), "%Y%m%d-%H%M%S", &local);
    return text;
}

// Moves the damaged file (and its write-ahead log) aside; the new name, or "".
std::string MoveAside(const std::string& path) {
    // Only the main file has to move; when it cannot, nothing has moved and "" tells the caller to
    // give up. The -wal and -shm files follow under the same new name where they can, so the new
    // log does not start beside the old one's files.
    const std::string aside = path + ".damaged-" + Timestamp();
    std::error_code error;
    fs::rename(os::PathOf(path), os::PathOf(aside), error);
    if (error) return "";
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ignored;
        if (fs::exists(os::PathOf(path + suffix), ignored)) {
            fs::rename(os::PathOf(path + suffix), os::PathOf(aside + suffix), ignored);
        }
    }
    return aside;
}

enum class OpenResult { Open, Damaged, Unusable };

// Opens and migrates; on Unusable, message says why.
OpenResult TryOpen(FlightLog& log, const std::string& path, std::string& message) {
    sqlite3* db = nullptr;
    // NOMUTEX leaves the handle to one thread at a time. Opening does not read the file, so a file
    // that is not a database first fails at ReadUserVersion's step, where fail classes it as
    // Damaged.
    int code =
        sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // The message is taken before closing, since closing frees the handle that holds it;
    // sqlite3_close accepts a null handle.
    auto fail = [&](int failed) {
        message = LastError(db);
        sqlite3_close(db);
        return Damaged(failed) ? OpenResult::Damaged : OpenResult::Unusable;
    };
    if (code != SQLITE_OK) return fail(code);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    int version = 0;
    code = ReadUserVersion(db, version);
    if (code != SQLITE_OK) return fail(code);
    // A newer schema is neither migrated nor written; its message already says flights are not
    // logged, which OpenFlightLog looks for.
    if (version > kFlightLogSchemaVersion) {
        message = "made by a newer version of rotorfire (schema " + std::to_string(version) +
                  "); left alone, flights are not logged";
        sqlite3_close(db);
        return OpenResult::Unusable;
    }
    code = Execute(db, "PRAGMA journal_mode = WAL");
    if (code == SQLITE_OK) code = Execute(db, "PRAGMA synchronous = NORMAL");
    if (code == SQLITE_OK) code = Migrate(db, version);
    // Reading every page of the schema finds a damaged file before it is used.
    if (code == SQLITE_OK) code = Execute(db, "SELECT count(*) FROM sqlite_master");
    if (code != SQLITE_OK) return fail(code);
    log.database = db;
    log.path = path;
    return OpenResult::Open;
}

// Reads the columns at the positions kColumns lists; changing kColumns means changing these
// indexes and the demo's index 16 in FindFlight. An ending outside 0..AllDestroyed reads as
// GameEnding::None instead of failing.
LoggedFlight ReadFlight(sqlite3_stmt* row) {
    LoggedFlight flight;
    flight.id = sqlite3_column_int64(row, 0);
    flight.startedAt = sqlite3_column_int64(row, 1);
    flight.seed = static_cast<uint32_t>(sqlite3_column_int64(row, 2));
    flight.score = sqlite3_column_int(row, 3);
    flight.enemiesDestroyed = sqlite3_column_int(row, 4);
    flight.frames = static_cast<uint32_t>(sqlite3_column_int64(row, 5));
    const int ending = sqlite3_column_int(row, 6);
    flight.ending = ending >= 0 && ending <= static_cast<int>(GameEnding::AllDestroyed)
                        ? static_cast<GameEnding>(ending)
                        : GameEnding::None;
    flight.assists.godMode = sqlite3_column_int(row, 7) != 0;
    flight.assists.rewound = sqlite3_column_int(row, 8) != 0;
    flight.assists.loaded = sqlite3_column_int(row, 9) != 0;
    flight.assists.takenOver = sqlite3_column_int(row, 10) != 0;
    flight.finished = sqlite3_column_int(row, 11) != 0;
    flight.gameVersionMajor = static_cast<uint16_t>(sqlite3_column_int(row, 12));
    flight.gameVersionMinor = static_cast<uint16_t>(sqlite3_column_int(row, 13));
    // The hashes were bound as int64 bit patterns, so the cast restores them: a hash of 2^63 is
    // kept as INT64_MIN and read back as 2^63.
    flight.finalPictureHash = static_cast<uint64_t>(sqlite3_column_int64(row, 14));
    flight.finalNumbersHash = static_cast<uint64_t>(sqlite3_column_int64(row, 15));
    return flight;
}

// A query of whole flights with the given tail; binds one integer if asked.
bool SelectFlights(sqlite3* db, const std::string& tail, const int64_t* parameter,
                   std::vector<LoggedFlight>& flights, std::string& error) {
    // The tail comes only from this file's fixed strings; the one value that varies is bound as
    // ?1.
    const std::string sql = std::string("SELECT ") + kColumns + " FROM flights " + tail;
    int code = SQLITE_OK;
    Statement select(db, sql.c_str(), code);
    if (code != SQLITE_OK) {
        error = LastError(db);
        return false;
    }
    // Rows are appended to flights; callers clear it first.
    if (parameter != nullptr) sqlite3_bind_int64(select.statement, 1, *parameter);
    while ((code = sqlite3_step(select.statement)) == SQLITE_ROW)
        flights.push_back(ReadFlight(select.statement));
    if (code != SQLITE_DONE) {
        error = LastError(db);
        return false;
    }
    return true;
}

// A test's hook: milliseconds to stand still inside the transaction of AddFlight,
// so that a test can kill the process there.
int PauseInsideTheWriteMs() {
    // Unset, not a number, zero or negative: no pause.
    const char* pause = std::getenv("ROTORFIRE_TEST_FLIGHT_LOG_PAUSE_MS");
    return pause != nullptr ? std::atoi(pause) : 0;
}

// The flight that has the same demo: SQLITE_ROW with its id, SQLITE_DONE when
// there is none, else the error.
int SameDemo(sqlite3* db, const std::vector<uint8_t>& demo, int64_t hash, int64_t& id) {
    int code = SQLITE_OK;
    // The demo_hash index finds the candidates; their bytes decide, since two demos can share a
    // hash.
    Statement same(db, "SELECT id, demo FROM flights WHERE demo_hash = ?1", code);
    if (code != SQLITE_OK) return code;
    sqlite3_bind_int64(same.statement, 1, hash);
    while ((code = sqlite3_step(same.statement)) == SQLITE_ROW) {
        const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(same.statement, 1));
        const auto size = static_cast<size_t>(sqlite3_column_bytes(same.statement, 1));
        // A zero-length blob comes back as a null pointer, so std::equal runs only when there are
        // bytes, and the sizes are compared first.
        if (size == demo.size() && (size == 0 || std::equal(demo.begin(), demo.end(), bytes))) {
            id = sqlite3_column_int64(same.statement, 0);
            return SQLITE_ROW;
        }
    }
    return code;
}

// The message is taken before ROLLBACK so that it names the failure, not the rollback.
bool Rollback(sqlite3* db, std::string& error) {
    error = LastError(db);
    Execute(db, "ROLLBACK");
    return false;
}

}  // namespace

bool OpenFlightLog(FlightLog& log, const std::string& path, std::string& message) {
    // Closing first means a reopen never leaves an older handle open.
    CloseFlightLog(log);
    message.clear();
    std::error_code folderError;
    // create_directories does nothing when the folder already exists.
    fs::create_directories(os::PathOf(path).parent_path(), folderError);
    if (folderError) {
        message = path + ": cannot create its folder (" + folderError.message() +
                  "); flights are not logged";
        return false;
    }
    std::string why;
    switch (TryOpen(log, path, why)) {
        case OpenResult::Open:
            return true;
        case OpenResult::Unusable:
            message = path + ": " + why;
            // Only the newer-version message carries its own note already, so every other message
            // gets the suffix.
            if (why.find("newer version") == std::string::npos)
                message += "; flights are not logged";
            return false;
        case OpenResult::Damaged:
            break;
    }
    // A damaged file gets one retry: it is moved aside and a new file is opened at the same path;
    // a second failure of any kind gives up.
    const std::string aside = MoveAside(path);
    if (aside.empty()) {
        message =
            path + ": damaged (" + why + ") and cannot be moved aside; flights are not logged";
        return false;
    }
    if (TryOpen(log, path, why) != OpenResult::Open) {
        message = path + ": damaged, moved to " + aside + "; a new log cannot be started (" + why +
                  "); flights are not logged";
        return false;
    }
    message = path + ": damaged (" + why + "); moved to " + aside + ", a new log started";
    return true;
}

void CloseFlightLog(FlightLog& log) {
    if (log.database != nullptr) sqlite3_close(Db(log));
    log.database = nullptr;
}

bool AddFlight(FlightLog& log, const LoggedFlight& flight, const std::vector<uint8_t>& demo,
               int64_t& id, bool& added, std::string& error) {
    added = false;
    sqlite3* db = Db(log);
    if (db == nullptr) {
        error = "the flight log is not open";
        return false;
    }
    const auto hash = static_cast<int64_t>(DemoHash(demo));
    // The write lock is taken before looking for the demo, so no other connection can add the same
    // demo between the look and the insert.
    if (Execute(db, "BEGIN IMMEDIATE") != SQLITE_OK) {
        error = LastError(db);
        return false;
    }
    int code = SameDemo(db, demo, hash, id);
    // Found: id is that flight's, nothing was written, and the call succeeds with added false.
    if (code == SQLITE_ROW) {
        Execute(db, "ROLLBACK");
        return true;
    }
    if (code != SQLITE_DONE) return Rollback(db, error);
    {
        Statement insert(db,
                         "INSERT INTO flights (started_at, seed, score, enemies_destroyed, frames, "
                         "ending, god_mode, rewound, loaded, taken_over, assisted, finished, "
                         "version_major, version_minor, final_picture_hash, final_numbers_hash, "
                         "demo_hash, demo) VALUES "
                         "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, "
                         "?17, ?18)",
                         code);
        if (code != SQLITE_OK) return Rollback(db, error);
        sqlite3_stmt* s = insert.statement;
        sqlite3_bind_int64(s, 1, flight.startedAt);
        sqlite3_bind_int64(s, 2, flight.seed);
        sqlite3_bind_int(s, 3, flight.score);
        sqlite3_bind_int(s, 4, flight.enemiesDestroyed);
        sqlite3_bind_int64(s, 5, flight.frames);
        sqlite3_bind_int(s, 6, static_cast<int>(flight.ending));
        sqlite3_bind_int(s, 7, flight.assists.godMode ? 1 : 0);
        sqlite3_bind_int(s, 8, flight.assists.rewound ? 1 : 0);
        sqlite3_bind_int(s, 9, flight.assists.loaded ? 1 : 0);
        sqlite3_bind_int(s, 10, flight.assists.takenOver ? 1 : 0);
        // assisted is derived from the four flags and stored for the indexes and queries that
        // filter on it; ReadFlight never reads it back.
        sqlite3_bind_int(s, 11, flight.assists.Any() ? 1 : 0);
        sqlite3_bind_int(s, 12, flight.finished ? 1 : 0);
        sqlite3_bind_int(s, 13, flight.gameVersionMajor);
        sqlite3_bind_int(s, 14, flight.gameVersionMinor);
        sqlite3_bind_int64(s, 15, static_cast<int64_t>(flight.finalPictureHash));
        sqlite3_bind_int64(s, 16, static_cast<int64_t>(flight.finalNumbersHash));
        sqlite3_bind_int64(s, 17, hash);
        // SQLITE_STATIC promises SQLite that the bytes stay valid while the statement uses them;
        // demo outlives the step.
        sqlite3_bind_blob(s, 18, demo.data(), static_cast<int>(demo.size()), SQLITE_STATIC);
        if (sqlite3_step(s) != SQLITE_DONE) return Rollback(db, error);
        // The new id is the rowid SQLite chose for the INTEGER PRIMARY KEY column.
        id = sqlite3_last_insert_rowid(db);
    }
    // A process killed here leaves the insert uncommitted, so the flight is not in the log at the
    // next open.
    if (const int pauseMs = PauseInsideTheWriteMs(); pauseMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
    if (Execute(db, "COMMIT") != SQLITE_OK) return Rollback(db, error);
    added = true;
    return true;
}

bool FindDemo(FlightLog& log, const std::vector<uint8_t>& demo, int64_t& id, std::string& error) {
    id = 0;
    sqlite3* db = Db(log);
    if (db == nullptr) {
        error = "the flight log is not open";
        return false;
    }
    // The hash is cast to int64 with the same bits AddFlight binds, so the index lookup matches.
    const int code = SameDemo(db, demo, static_cast<int64_t>(DemoHash(demo)), id);
    // Found and not found both succeed; id stays 0 when no flight has the demo.
    if (code == SQLITE_ROW || code == SQLITE_DONE) return true;
    error = LastError(db);
    return false;
}

bool ListFlights(FlightLog& log, FlightOrder order, int limit, std::vector<LoggedFlight>& flights,
                 std::string& error) {
    flights.clear();
    if (Db(log) == nullptr) {
        error = "the flight log is not open";
        return false;
    }
    // The BestFirst order is BetterFlight's in SQL: the ranked test gives 1 or 0, so DESC puts
    // ranked flights first.
    std::string tail = order == FlightOrder::NewestFirst
                           ? "ORDER BY started_at DESC, id DESC"
                           : "ORDER BY (finished = 1 AND assisted = 0) DESC, score DESC, "
                             "started_at, id";
    // SQLite reads a negative LIMIT as no limit, so a limit of 0 or less lists every flight.
    const int64_t count = limit > 0 ? limit : -1;
    tail += " LIMIT ?1";
    return SelectFlights(Db(log), tail, &count, flights, error);
}

bool FindFlight(FlightLog& log, int64_t id, LoggedFlight& flight, std::vector<uint8_t>& demo,
                std::string& error) {
    sqlite3* db = Db(log);
    if (db == nullptr) {
        error = "the flight log is not open";
        return false;
    }
    const std::string sql = std::string("SELECT ") + kColumns + ", demo FROM flights WHERE id = ?1";
    int code = SQLITE_OK;
    Statement select(db, sql.c_str(), code);
    if (code != SQLITE_OK) {
        error = LastError(db);
        return false;
    }
    sqlite3_bind_int64(select.statement, 1, id);
    code = sqlite3_step(select.statement);
    if (code == SQLITE_DONE) {
        error = "no flight " + std::to_string(id) + " in the log";
        return false;
    }
    if (code != SQLITE_ROW) {
        error = LastError(db);
        return false;
    }
    flight = ReadFlight(select.statement);
    // Column 16 is the demo, right after kColumns' sixteen columns. A zero-length demo comes back
    // as a null pointer with size 0, which assigns an empty vector.
    const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(select.statement, 16));
    const int size = sqlite3_column_bytes(select.statement, 16);
    demo.assign(bytes, bytes + (size > 0 ? size : 0));
    return true;
}

bool ReadHallOfFame(FlightLog& log, int64_t flightId, int limit, HallOfFame& hall,
                    std::string& error) {
    hall = {};
    sqlite3* db = Db(log);
    if (db == nullptr) {
        error = "the flight log is not open";
        return false;
    }
    // The limit is passed as is: a negative one gives every ranked flight and 0 gives none, as in
    // StoredHallOfFame.
    const int64_t count = limit;
    if (!SelectFlights(db,
                       "WHERE finished = 1 AND assisted = 0 ORDER BY score DESC, started_at, id "
                       "LIMIT ?1",
                       &count, hall.best, error)) {
        return false;
    }
    std::vector<LoggedFlight> assisted;
    if (!SelectFlights(db,
                       "WHERE finished = 1 AND assisted = 1 ORDER BY score DESC, started_at, id "
                       "LIMIT 1",
                       nullptr, assisted, error)) {
        return false;
    }
    if (!assisted.empty()) hall.bestAssisted = assisted.front();
    // The flight's rank: those ahead of it, in the same order, plus one.
    int code = SQLITE_OK;
    // The outer query gives no row when the flight is missing, unfinished or assisted, which
    // leaves rank 0. With ranked scores 300 and 200 (started earlier), a flight of 200 has 2 ahead
    // of it and ranks 3.
    Statement rank(db,
                   "SELECT (SELECT count(*) FROM flights AS other WHERE other.finished = 1 AND "
                   "other.assisted = 0 AND (other.score > f.score OR (other.score = f.score AND "
                   "(other.started_at < f.started_at OR (other.started_at = f.started_at AND "
                   "other.id < f.id))))) + 1 FROM flights AS f WHERE f.id = ?1 AND f.finished = 1 "
                   "AND f.assisted = 0",
                   code);
    if (code != SQLITE_OK) {
        error = LastError(db);
        return false;
    }
    sqlite3_bind_int64(rank.statement, 1, flightId);
    code = sqlite3_step(rank.statement);
    if (code == SQLITE_ROW) hall.rank = sqlite3_column_int64(rank.statement, 0);
    // SQLITE_DONE, no row, still succeeds, with rank 0.
    return code == SQLITE_ROW || code == SQLITE_DONE;
}
