/*
 * Keeps flights and their demos in one SQL schema shared by SQLite and PostgreSQL. The constructor
 * brings that schema to kSchemaVersion by running kMigrations through ForDialect and Statements,
 * and each other method runs its queries inside one Transact call on the shared SqlDatabase. A
 * flight is inserted queued (status 0) with its demo, and MarkVerified or MarkRefused later sets
 * it to verified (1) or refused (2). Find and Board rebuild whole records through FromRow, and the
 * status numbers written in the SQL must match FlightStatus.
 */
#include "server/flight_store.h"

#include <ctime>

namespace {

// Migration n brings the schema from version n - 1 to n. Never edit one that has
// been released: add the next. {id} and {blob} stand for the two types the
// databases name differently.
constexpr const char* kMigrations[] = {
    // 1: flights and their demos, and the two boards' indexes.
    R"(CREATE TABLE flights (
        id {id},
        sha256 TEXT NOT NULL UNIQUE,
        name TEXT NOT NULL,
        address TEXT NOT NULL,
        uploaded_at BIGINT NOT NULL,
        day TEXT,
        status INTEGER NOT NULL,
        reason TEXT,
        seed BIGINT,
        version_major INTEGER,
        version_minor INTEGER,
        frames INTEGER,
        score INTEGER,
        kills INTEGER,
        ending INTEGER,
        god_mode INTEGER,
        rewound INTEGER,
        loaded INTEGER,
        taken_over INTEGER,
        assisted INTEGER,
        final_frame INTEGER,
        picture_hash BIGINT,
        numbers_hash BIGINT,
        verified_at BIGINT);
    CREATE TABLE demos (
        flight_id BIGINT PRIMARY KEY REFERENCES flights (id),
        bytes {blob} NOT NULL);
    CREATE INDEX flights_board ON flights (status, assisted, score DESC, id);
    CREATE INDEX flights_day_board ON flights (day, status, assisted, score DESC, id);)",
};

// Replaces every {id} and {blob} with the dialect's own type, and any dialect other than "sqlite"
// gets the PostgreSQL types. For example, "id {id}" becomes "id INTEGER PRIMARY KEY" on SQLite and
// "id BIGSERIAL PRIMARY KEY" otherwise.
std::string ForDialect(std::string text, const std::string& dialect) {
    const bool sqlite = dialect == "sqlite";
    const std::pair<std::string, std::string> words[] = {
        {"{id}", sqlite ? "INTEGER PRIMARY KEY" : "BIGSERIAL PRIMARY KEY"},
        {"{blob}", sqlite ? "BLOB" : "BYTEA"},
    };
    for (const auto& [token, type] : words) {
        for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at)) {
            text.replace(at, token.size(), type);
        }
    }
    return text;
}

// Splits a migration into its statements (none of them holds a semicolon inside).
std::vector<std::string> Statements(const std::string& text) {
    std::vector<std::string> statements;
    size_t start = 0;
    // Each piece ends at a semicolon, and the semicolon itself is dropped; text after the last
    // semicolon is discarded, so every statement must end with one.
    for (size_t end = text.find(';'); end != std::string::npos; end = text.find(';', start)) {
        statements.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return statements;
}

// The order here fixes the row indexes FromRow reads, from id at 0 to numbers_hash at 19; a column
// added here must be read there at the same position.
constexpr const char* kColumns =
    "id, name, status, reason, day, uploaded_at, seed, version_major, version_minor, frames, "
    "score, kills, ending, god_mode, rewound, loaded, taken_over, final_frame, picture_hash, "
    "numbers_hash";

// Builds a StoredFlight from one row selected with kColumns, casting each enum and narrow field
// straight from its stored integer.
StoredFlight FromRow(const SqlRow& row) {
    StoredFlight stored;
    stored.id = SqlInteger(row[0]);
    stored.name = row[1].value_or("");
    stored.status = static_cast<FlightStatus>(SqlInteger(row[2]));
    stored.reason = row[3].value_or("");
    stored.day = row[4].value_or("");
    stored.uploadedAt = SqlInteger(row[5]);
    VerifiedFlight& flight = stored.flight;
    flight.seed = static_cast<uint32_t>(SqlInteger(row[6]));
    flight.gameVersionMajor = static_cast<uint16_t>(SqlInteger(row[7]));
    flight.gameVersionMinor = static_cast<uint16_t>(SqlInteger(row[8]));
    flight.frames = static_cast<uint32_t>(SqlInteger(row[9]));
    flight.score = static_cast<int32_t>(SqlInteger(row[10]));
    flight.enemiesDestroyed = static_cast<int32_t>(SqlInteger(row[11]));
    flight.ending = static_cast<GameEnding>(SqlInteger(row[12]));
    flight.godMode = SqlInteger(row[13]) != 0;
    flight.declared = {SqlInteger(row[14]) != 0, SqlInteger(row[15]) != 0,
                       SqlInteger(row[16]) != 0};
    flight.finalCheckpoint.frame = static_cast<uint32_t>(SqlInteger(row[17]));
    // Hashes are kept as signed 64-bit numbers, the type both databases have.
    flight.finalCheckpoint.pictureHash = static_cast<uint64_t>(SqlInteger(row[18]));
    // For example, MarkVerified writes a hash of 2^64 - 1 as -1, and it comes back here as 2^64 -
    // 1.
    flight.finalCheckpoint.numbersHash = static_cast<uint64_t>(SqlInteger(row[19]));
    return stored;
}

}  // namespace

// Any value other than verified or refused, kQueued included, is named "queued".
const char* StatusName(FlightStatus status) {
    switch (status) {
        case FlightStatus::kVerified:
            return "verified";
        case FlightStatus::kRefused:
            return "refused";
        case FlightStatus::kQueued:
            break;
    }
    return "queued";
}

FlightStore::FlightStore(SqlDatabase& database) : database_(database) {
    const std::string dialect = database.Dialect();
    // The version check and every migration run in this single Transact call, and the version is
    // bumped after each migration's statements.
    database_.Transact([&](SqlTransaction& sql) {
        sql.Run("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        // Two servers starting at once on one PostgreSQL: one migrates, the other waits.
        if (dialect == "postgresql") sql.Run("LOCK TABLE schema_version IN EXCLUSIVE MODE");
        const auto rows = sql.Run("SELECT version FROM schema_version");
        // A fresh database has an empty schema_version, so it gets one row holding 0 and the loop
        // below then runs every migration.
        int64_t version = rows.empty() ? 0 : SqlInteger(rows[0][0]);
        if (rows.empty()) sql.Run("INSERT INTO schema_version (version) VALUES (0)");
        // A schema newer than this server stops the start with SqlError, and the database is not
        // changed.
        if (version > kSchemaVersion) {
            throw SqlError("the database's schema (version " + std::to_string(version) +
                           ") is newer than this server's (" + std::to_string(kSchemaVersion) +
                           "); it was left alone");
        }
        // kMigrations[version] moves the schema from version to version + 1, so at version 0 it
        // runs kMigrations[0] and then stores 1.
        for (; version < kSchemaVersion; ++version) {
            for (const std::string& statement :
                 Statements(ForDialect(kMigrations[version], dialect))) {
                sql.Run(statement);
            }
            sql.Run("UPDATE schema_version SET version = $1", {SqlValue::Integer(version + 1)});
        }
    });
}

// Returns the new flight's id, or, with duplicate set to true, the id already held by the same
// sha256; only a new flight gets a demo row.
int64_t FlightStore::Insert(const NewFlight& flight, bool& duplicate) {
    int64_t id = 0;
    database_.Transact([&](SqlTransaction& sql) {
        const auto inserted = sql.Run(
            "INSERT INTO flights (sha256, name, address, uploaded_at, day, status) "
            "VALUES ($1, $2, $3, $4, $5, 0) ON CONFLICT (sha256) DO NOTHING RETURNING id",
            {SqlValue::Text(flight.sha256), SqlValue::Text(flight.name),
             SqlValue::Text(flight.address), SqlValue::Integer(flight.uploadedAt),
             flight.day.empty() ? SqlValue::Null() : SqlValue::Text(flight.day)});
        // With ON CONFLICT DO NOTHING, RETURNING yields no row when the sha256 is already stored,
        // and that empty result is how a duplicate is recognised.
        duplicate = inserted.empty();
        if (duplicate) {
            const auto existing = sql.Run("SELECT id FROM flights WHERE sha256 = $1",
                                          {SqlValue::Text(flight.sha256)});
            if (existing.empty()) throw SqlError("a flight vanished while it was looked up");
            id = SqlInteger(existing[0][0]);
            return;
        }
        id = SqlInteger(inserted[0][0]);
        sql.Run("INSERT INTO demos (flight_id, bytes) VALUES ($1, $2)",
                {SqlValue::Integer(id), SqlValue::Blob(flight.demo)});
    });
    return id;
}

// Empty when no flight has this id; the flight's status decides which of its fields are
// meaningful.
std::optional<StoredFlight> FlightStore::Find(int64_t id) {
    std::optional<StoredFlight> found;
    database_.Transact([&](SqlTransaction& sql) {
        const auto rows = sql.Run(std::string("SELECT ") + kColumns + " FROM flights WHERE id = $1",
                                  {SqlValue::Integer(id)});
        if (!rows.empty()) found = FromRow(rows[0]);
    });
    return found;
}

// Empty when the id has no demo row, while a null bytes value comes back as "".
std::optional<std::string> FlightStore::Demo(int64_t id) {
    std::optional<std::string> bytes;
    database_.Transact([&](SqlTransaction& sql) {
        const auto rows =
            sql.Run("SELECT bytes FROM demos WHERE flight_id = $1", {SqlValue::Integer(id)});
        if (!rows.empty()) bytes = rows[0][0].value_or("");
    });
    return bytes;
}

// Sets status 1 and clears reason. The unsigned hashes are cast to signed 64-bit to fit BIGINT,
// and verified_at takes the current time in seconds.
void FlightStore::MarkVerified(int64_t id, const VerifiedFlight& flight) {
    database_.Transact([&](SqlTransaction& sql) {
        sql.Run(
            "UPDATE flights SET status = 1, reason = NULL, seed = $1, version_major = $2, "
            "version_minor = $3, frames = $4, score = $5, kills = $6, ending = $7, "
            "god_mode = $8, rewound = $9, loaded = $10, taken_over = $11, assisted = $12, "
            "final_frame = $13, picture_hash = $14, numbers_hash = $15, verified_at = $16 "
            "WHERE id = $17",
            {SqlValue::Integer(flight.seed), SqlValue::Integer(flight.gameVersionMajor),
             SqlValue::Integer(flight.gameVersionMinor), SqlValue::Integer(flight.frames),
             SqlValue::Integer(flight.score), SqlValue::Integer(flight.enemiesDestroyed),
             SqlValue::Integer(static_cast<int64_t>(flight.ending)),
             SqlValue::Integer(flight.godMode), SqlValue::Integer(flight.declared.rewound),
             SqlValue::Integer(flight.declared.loaded),
             SqlValue::Integer(flight.declared.takenOver), SqlValue::Integer(flight.Assisted()),
             SqlValue::Integer(flight.finalCheckpoint.frame),
             SqlValue::Integer(static_cast<int64_t>(flight.finalCheckpoint.pictureHash)),
             SqlValue::Integer(static_cast<int64_t>(flight.finalCheckpoint.numbersHash)),
             SqlValue::Integer(std::time(nullptr)), SqlValue::Integer(id)});
    });
}

// Sets status 2 and changes only reason and verified_at, leaving the replay fields as they are.
void FlightStore::MarkRefused(int64_t id, const std::string& reason) {
    database_.Transact([&](SqlTransaction& sql) {
        sql.Run(
            "UPDATE flights SET status = 2, reason = $1, verified_at = $2 WHERE id = $3",
            {SqlValue::Text(reason), SqlValue::Integer(std::time(nullptr)), SqlValue::Integer(id)});
    });
}

// Rows come ordered by id, so the earliest inserted flights come first; the join leaves out any
// flight without a demo row.
std::vector<std::pair<int64_t, std::string>> FlightStore::Queued(int64_t limit) {
    std::vector<std::pair<int64_t, std::string>> queued;
    database_.Transact([&](SqlTransaction& sql) {
        const auto rows = sql.Run(
            "SELECT flights.id, demos.bytes FROM flights JOIN demos ON demos.flight_id = "
            "flights.id WHERE flights.status = 0 ORDER BY flights.id LIMIT $1",
            {SqlValue::Integer(limit)});
        for (const auto& row : rows)
            queued.emplace_back(SqlInteger(row[0]), row[1].value_or(""));
    });
    return queued;
}

// An empty query.day reads the all-time board; otherwise only that day's flights are read. Both
// orders put the highest score first, with the lower id winning ties, matching the two indexes of
// migration 1.
std::vector<StoredFlight> FlightStore::Board(const BoardQuery& query) {
    std::vector<StoredFlight> board;
    database_.Transact([&](SqlTransaction& sql) {
        std::vector<SqlRow> rows;
        const std::string select = std::string("SELECT ") + kColumns + " FROM flights ";
        if (query.day.empty()) {
            rows = sql.Run(select +
                               "WHERE status = 1 AND assisted = $1 ORDER BY score DESC, id "
                               "LIMIT $2",
                           {SqlValue::Integer(query.assisted), SqlValue::Integer(query.limit)});
        } else {
            rows = sql.Run(select +
                               "WHERE day = $1 AND status = 1 AND assisted = $2 ORDER BY "
                               "score DESC, id LIMIT $3",
                           {SqlValue::Text(query.day), SqlValue::Integer(query.assisted),
                            SqlValue::Integer(query.limit)});
        }
        board.reserve(rows.size());
        for (const auto& row : rows)
            board.push_back(FromRow(row));
    });
    return board;
}

// Counts the verified flights of the same assisted kind, on the all-time board, that beat this
// one. With verified scores 900 (id 3), 800 (id 5) and 800 (id 9), Rank(false, 800, 9) counts 2
// and returns 3; the flight never counts itself, because id < id fails.
int64_t FlightStore::Rank(bool assisted, int32_t score, int64_t id) {
    int64_t rank = 0;
    database_.Transact([&](SqlTransaction& sql) {
        const auto rows = sql.Run(
            "SELECT COUNT(*) FROM flights WHERE status = 1 AND assisted = $1 AND (score > $2 "
            "OR (score = $2 AND id < $3))",
            {SqlValue::Integer(assisted), SqlValue::Integer(score), SqlValue::Integer(id)});
        rank = 1 + SqlInteger(rows[0][0]);
    });
    return rank;
}
