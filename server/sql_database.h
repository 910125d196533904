// The score server's two databases behind one small interface: SQLite (a file, the
// default) and PostgreSQL (several server processes sharing one board). Statements
// are written once, with $1, $2 ... placeholders, which both take; values always
// travel as parameters, never inside the statement's text.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A statement's parameter.
struct SqlValue {
    enum class Kind : uint8_t { kNull, kInteger, kText, kBlob };
    Kind kind = Kind::kNull;
    int64_t integer = 0;
    std::string bytes;  // text, or a blob's bytes

    static SqlValue Null() { return {}; }
    static SqlValue Integer(int64_t value) { return {Kind::kInteger, value, {}}; }
    static SqlValue Text(std::string text) { return {Kind::kText, 0, std::move(text)}; }
    static SqlValue Blob(std::string bytes) { return {Kind::kBlob, 0, std::move(bytes)}; }
};

// A result row: each column as text (integers in decimal, blobs as their bytes), or
// nothing for NULL.
using SqlRow = std::vector<std::optional<std::string>>;

// Any failure of the database: one line.
struct SqlError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One transaction on one connection.
class SqlTransaction {
public:
    virtual ~SqlTransaction() = default;
    virtual std::vector<SqlRow> Run(const std::string& statement,
                                    const std::vector<SqlValue>& parameters = {}) = 0;
};

class SqlDatabase {
public:
    virtual ~SqlDatabase() = default;
    // "sqlite" or "postgresql": the migrations' types differ, nothing else.
    virtual const char* Dialect() const = 0;
    // Runs work in one transaction, committed when work returns and rolled back
    // when it throws. Safe to call from several threads at once.
    virtual void Transact(const std::function<void(SqlTransaction&)>& work) = 0;
};

// Opens (creating) a SQLite file in write-ahead-log mode. Throws SqlError.
std::unique_ptr<SqlDatabase> OpenSqliteDatabase(const std::string& path);
// Connects to a postgresql:// URL with up to `connections` connections. Throws SqlError.
std::unique_ptr<SqlDatabase> OpenPostgresDatabase(const std::string& url, int connections);

// A text column as a whole number (0 for NULL).
int64_t SqlInteger(const std::optional<std::string>& column);
