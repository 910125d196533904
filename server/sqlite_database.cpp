/*
 * Implements SqlDatabase on a single SQLite connection opened with SQLite's own mutex turned off,
 * so a mutex here serializes this process's transactions on it. Transact begins an immediate
 * transaction and hands work a SqliteTransaction. That transaction prepares, binds and steps each
 * statement and returns every column as bytes. Transact then commits, or rolls back and rethrows
 * if work throws. Failures surface as SqlError carrying SQLite's message.
 */
#include <sqlite3.h>

#include <mutex>

#include "server/sql_database.h"

namespace {

[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
    // A null db gets the out-of-memory wording instead of a call to sqlite3_errmsg.
    throw SqlError(what + ": " + (db != nullptr ? sqlite3_errmsg(db) : "out of memory"));
}

class SqliteTransaction : public SqlTransaction {
public:
    explicit SqliteTransaction(sqlite3* db) : db_(db) {}

    std::vector<SqlRow> Run(const std::string& statement,
                            const std::vector<SqlValue>& parameters) override {
        sqlite3_stmt* prepared = nullptr;
        if (sqlite3_prepare_v2(db_, statement.c_str(), static_cast<int>(statement.size()),
                               &prepared, nullptr) != SQLITE_OK) {
            Fail(db_, "sqlite");
        }
        // The prepared statement is finalized on every exit from here on, including the throws
        // below.
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(prepared, sqlite3_finalize);
        // For $1, $2 ... placeholders SQLite reports the highest index as the count. A missing or
        // extra value therefore fails before anything is bound or run.
        if (sqlite3_bind_parameter_count(prepared) != static_cast<int>(parameters.size())) {
            throw SqlError("sqlite: parameter count differs from the statement's");
        }
        for (size_t i = 0; i < parameters.size(); ++i) {
            const SqlValue& value = parameters[i];
            const int index = static_cast<int>(i + 1);
            int done = SQLITE_OK;
            switch (value.kind) {
                case SqlValue::Kind::kNull:
                    done = sqlite3_bind_null(prepared, index);
                    break;
                case SqlValue::Kind::kInteger:
                    done = sqlite3_bind_int64(prepared, index, value.integer);
                    break;
                case SqlValue::Kind::kText:
                    done =
                        sqlite3_bind_text(prepared, index, value.bytes.data(),
                                          static_cast<int>(value.bytes.size()), SQLITE_TRANSIENT);
                    break;
                case SqlValue::Kind::kBlob:
                    done =
                        sqlite3_bind_blob(prepared, index, value.bytes.data(),
                                          static_cast<int>(value.bytes.size()), SQLITE_TRANSIENT);
                    break;
            }
            if (done != SQLITE_OK) Fail(db_, "sqlite bind");
        }
        std::vector<SqlRow> rows;
        for (;;) {
            const int step = sqlite3_step(prepared);
            if (step == SQLITE_DONE) break;
            if (step != SQLITE_ROW) Fail(db_, "sqlite");
            const int columns = sqlite3_column_count(prepared);
            SqlRow row(static_cast<size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                // NULL columns stay nullopt. Any other type is read through sqlite3_column_blob,
                // so an integer arrives as its decimal text, which SqlInteger turns back with
                // stoll. The byte count is taken after the blob call so that it measures that same
                // conversion.
                if (sqlite3_column_type(prepared, c) == SQLITE_NULL) continue;
                const void* data = sqlite3_column_blob(prepared, c);
                const int size = sqlite3_column_bytes(prepared, c);
                row[static_cast<size_t>(c)] =
                    std::string(static_cast<const char*>(data), static_cast<size_t>(size));
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

private:
    sqlite3* db_;
};

class SqliteDatabase : public SqlDatabase {
public:
    explicit SqliteDatabase(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            const std::string message = std::string(path) + ": " + sqlite3_errmsg(db_);
            sqlite3_close(db_);
            throw SqlError(message);
        }
        // Another server process on the same file waits its turn instead of failing.
        sqlite3_busy_timeout(db_, 10000);
        // WAL lets other connections read while one writes. foreign_keys is set here because
        // SQLite applies it per connection and starts with it off.
        Plain("PRAGMA journal_mode=WAL");
        Plain("PRAGMA synchronous=NORMAL");
        Plain("PRAGMA foreign_keys=ON");
    }
    ~SqliteDatabase() override { sqlite3_close(db_); }

    const char* Dialect() const override { return "sqlite"; }

    void Transact(const std::function<void(SqlTransaction&)>& work) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        // BEGIN IMMEDIATE takes the write lock at the start, so a concurrent process waits here
        // under the busy timeout instead of at its first write.
        Plain("BEGIN IMMEDIATE");
        SqliteTransaction transaction(db_);
        try {
            work(transaction);
        } catch (...) {
            // The result of ROLLBACK is ignored so that the exception from work propagates
            // unchanged.
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        Plain("COMMIT");
    }

private:
    void Plain(const char* statement) {
        char* error = nullptr;
        if (sqlite3_exec(db_, statement, nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message =
                std::string("sqlite: ") + statement + ": " + (error ? error : "failed");
            sqlite3_free(error);
            throw SqlError(message);
        }
    }

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
};

}  // namespace

std::unique_ptr<SqlDatabase> OpenSqliteDatabase(const std::string& path) {
    return std::make_unique<SqliteDatabase>(path);
}

int64_t SqlInteger(const std::optional<std::string>& column) {
    // stoll throws on text that is not a number; a NULL column gives 0.
    return column ? std::stoll(*column) : 0;
}
