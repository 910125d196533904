/*
 * Implements SqlDatabase on PostgreSQL through libpqxx, with a small pool of connections. Transact
 * takes a connection from the pool, wraps a pqxx::work in PostgresTransaction so the callback's
 * Run calls execute inside it, commits, and returns the connection. Errors from libpqxx become
 * SqlError, and string_traits<SqlValue> lets parameters be passed to exec_params.
 */
#include <condition_variable>
#include <mutex>
#include <pqxx/pqxx>

#include "server/sql_database.h"

// Parameters go to the server as text of no declared type: PostgreSQL takes the type
// from where the placeholder stands. A blob goes as bytea's hex form.
namespace pqxx {
template <>
struct string_traits<SqlValue> {
    static constexpr const char* name() noexcept { return "SqlValue"; }
    static constexpr bool has_null() noexcept { return true; }
    static bool is_null(const SqlValue& value) { return value.kind == SqlValue::Kind::kNull; }
    static SqlValue null() { return {}; }
    static void from_string(const char[], SqlValue&) {
        throw SqlError("postgresql: a parameter is never read back");
    }
    // Integers are sent as decimal text and text values as their bytes. A blob goes as "\x"
    // followed by two lowercase hex digits per byte, so the bytes 0x0a and 0xff become \x0aff.
    static std::string to_string(const SqlValue& value) {
        switch (value.kind) {
            case SqlValue::Kind::kInteger:
                return std::to_string(value.integer);
            case SqlValue::Kind::kBlob: {
                static constexpr char kHex[] = "0123456789abcdef";
                std::string text = "\\x";
                text.reserve(2 + 2 * value.bytes.size());
                for (const char c : value.bytes) {
                    const auto byte = static_cast<uint8_t>(c);
                    text += kHex[byte >> 4];
                    text += kHex[byte & 15];
                }
                return text;
            }
            case SqlValue::Kind::kText:
            case SqlValue::Kind::kNull:
                break;
        }
        return value.bytes;
    }
};
}  // namespace pqxx

namespace {

// Columns of bytea type are decoded from their escaped form into raw bytes.
constexpr pqxx::oid kByteaType = 17;

class PostgresTransaction : public SqlTransaction {
public:
    explicit PostgresTransaction(pqxx::work& work) : work_(work) {}

    std::vector<SqlRow> Run(const std::string& statement,
                            const std::vector<SqlValue>& parameters) override {
        const pqxx::result result =
            work_.exec_params(statement, pqxx::prepare::make_dynamic_params(parameters));
        std::vector<SqlRow> rows;
        rows.reserve(result.size());
        for (const auto& row : result) {
            // Each row keeps one slot per column, and a SQL NULL leaves its slot empty.
            SqlRow out(row.size());
            for (pqxx::row::size_type c = 0; c < row.size(); ++c) {
                const pqxx::field field = row[c];
                if (field.is_null()) continue;
                if (field.type() == kByteaType) {
                    out[c] = pqxx::binarystring(field).str();
                } else {
                    out[c] = std::string(field.c_str(), field.size());
                }
            }
            rows.push_back(std::move(out));
        }
        return rows;
    }

private:
    pqxx::work& work_;
};

class PostgresDatabase : public SqlDatabase {
public:
    PostgresDatabase(const std::string& url, int connections) : url_(url) {
        // The first connection now, so that a wrong URL is said at start.
        idle_.push_back(Connect());
        // A requested count below one is treated as one, and the connection made above already
        // counts as open.
        capacity_ = connections < 1 ? 1 : connections;
        open_ = 1;
    }

    const char* Dialect() const override { return "postgresql"; }

    // Commits only when work returns normally; an exception leaves the work uncommitted, and pqxx
    // rolls back an uncommitted work when it is destroyed.
    void Transact(const std::function<void(SqlTransaction&)>& work) override {
        std::unique_ptr<pqxx::connection> connection = Take();
        try {
            pqxx::work transaction(*connection);
            PostgresTransaction run(transaction);
            work(run);
            transaction.commit();
        } catch (const pqxx::broken_connection& error) {
            Give(nullptr);  // dropped: the next one connects afresh
            throw SqlError(std::string("postgresql: ") + error.what());
        } catch (const pqxx::failure& error) {
            Give(std::move(connection));
            throw SqlError(std::string("postgresql: ") + error.what());
        } catch (...) {
            Give(std::move(connection));
            throw;
        }
        Give(std::move(connection));
    }

private:
    std::unique_ptr<pqxx::connection> Connect() {
        try {
            return std::make_unique<pqxx::connection>(url_);
        } catch (const std::exception& error) {
            throw SqlError(std::string("postgresql: ") + error.what());
        }
    }

    // Reuses an idle connection, or opens a new one while below capacity, or else waits for Give.
    // open_ is raised before connecting outside the lock, so concurrent callers cannot exceed
    // capacity, and it is lowered again if connecting fails.
    std::unique_ptr<pqxx::connection> Take() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            if (!idle_.empty()) {
                auto connection = std::move(idle_.back());
                idle_.pop_back();
                return connection;
            }
            if (open_ < capacity_) {
                ++open_;
                lock.unlock();
                try {
                    return Connect();
                } catch (...) {
                    lock.lock();
                    --open_;
                    throw;
                }
            }
            freed_.wait(lock);
        }
    }

    // A null or closed connection frees its slot instead of going idle, and in either case one
    // waiting Take is woken.
    void Give(std::unique_ptr<pqxx::connection> connection) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (connection && connection->is_open()) {
                idle_.push_back(std::move(connection));
            } else {
                --open_;
            }
        }
        freed_.notify_one();
    }

    std::string url_;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<std::unique_ptr<pqxx::connection>> idle_;
    int capacity_ = 1;
    int open_ = 0;
};

}  // namespace

std::unique_ptr<SqlDatabase> OpenPostgresDatabase(const std::string& url, int connections) {
    return std::make_unique<PostgresDatabase>(url, connections);
}
