// Figures of the score server (bench/RESULTS.md):
//   server_bench verify           replay speed, in minutes of flight per second of one
//                                 core, in process and through the worker process
//   server_bench load             accept time of uploads from 50 clients at once, and
//                                 upload to verified
//   server_bench board DATABASE   the board's query with 100,000 flights
// The server is the rotorfire-server built beside it; DATABASE a SQLite file to create
// or a postgresql:// URL of an empty database.
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "replay/verify_flight.h"
#include "server/flight_store.h"
#include "server/verification.h"
#include "tests/support/server_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;
using server_test::CorpusDemo;
using server_test::ServerProcess;

// Sums user and system time of the whole process, all threads included, adding seconds and
// microseconds separately: 1 s 700000 µs user plus 0 s 400000 µs system gives 1 + 1.1 = 2.1 s.
double CpuSeconds() {
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Converts any clock duration to fractional milliseconds, e.g. 1500 µs gives 1.5.
double Ms(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Takes the times by value, so sorting leaves the caller's vector as it was; needs at least one
// time.
void Percentiles(const char* what, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    // Picks index floor(share × size), clamped to the last: with 1,000 times p50 is times[500] and
    // p99 times[990]; with 500 times p99 is times[495].
    auto at = [&](double share) {
        return times[std::min(times.size() - 1, static_cast<size_t>(share * times.size()))];
    };
    std::printf("%-44s n=%zu  p50 %.2f ms  p99 %.2f ms  max %.2f ms\n", what, times.size(), at(0.5),
                at(0.99), times.back());
}

// Replays every corpus demo five times in this process, totalling the frames of each verified
// flight against the process's processor time; the first demo refused stops the run with its
// reason and exit code 1.
int Verify() {
    uint64_t frames = 0;
    const double start = CpuSeconds();
    // Static, so one Demo is kept for the program's life and refilled by each read.
    static Demo demo;
    for (int round = 0; round < 5; ++round) {
        for (const std::string& name : server_test::CorpusNames()) {
            const std::string bytes = CorpusDemo(name);
            ReplayRefusal refusal;
            VerifiedFlight flight = {};
            // ReplayFlight runs only if the read succeeded; whichever step fails leaves its reason
            // in refusal.
            if (!ReadDemoForReplay(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), {},
                                   demo, refusal) ||
                !ReplayFlight(demo, flight, refusal)) {
                std::fprintf(stderr, "%s: %s\n", name.c_str(), refusal.reason.c_str());
                return 1;
            }
            frames += flight.frames;
        }
    }
    const double seconds = CpuSeconds() - start;
    // At 20 frames per second, 2,000 frames are 100 s, or about 1.67 minutes of flight.
    const double flightMinutes = static_cast<double>(frames) / 20.0 / 60.0;
    std::printf(
        "replay in process: %llu frames (%.1f min of flight) in %.2f s of one core: "
        "%.1f min of flight per second\n",
        static_cast<unsigned long long>(frames), flightMinutes, seconds, flightMinutes / seconds);
    return 0;
}

// Sends the tour demo through the server program's worker 20 times and measures wall time, since
// the replay runs in the worker program rather than in this process. Any run that does not verify
// returns 1.
int WorkerSpeed() {
    WorkerLimits limits;
    limits.program = ROTORFIRE_SERVER_BINARY;
    const std::string tour = CorpusDemo("tour");
    const auto start = Clock::now();
    constexpr int kRuns = 20;
    for (int i = 0; i < kRuns; ++i) {
        if (!RunWorker(limits, tour).verified) return 1;
    }
    const double seconds = Ms(Clock::now() - start) / 1000.0;
    // 20 runs × 2,000 frames / 20 per second / 60 gives 33.3 minutes of flight.
    const double flightMinutes = kRuns * 2000 / 20.0 / 60.0;
    std::printf(
        "tour through the worker process (start, sandbox, replay): %.1f ms each, "
        "%.1f min of flight per second\n",
        seconds * 1000 / kRuns, flightMinutes / seconds);
    return 0;
}

int Load() {
    server_test::TempFolder folder;
    constexpr int kUploads = 500, kClients = 50;
    std::vector<std::string> demos;
    // Each upload gets its own seed (50000 + i), and the second argument cycles through 40 to 239,
    // so no two demos are alike.
    for (int i = 0; i < kUploads; ++i) {
        demos.push_back(server_test::RecordFlight(50000 + static_cast<uint32_t>(i), 40 + i % 200,
                                                  folder.Path()));
    }
    ServerProcess process({"--database", folder.Path() + "/scores.sqlite", "--uploads-per-minute",
                           "0", "--threads", "64"});
    // Sized up front so that each thread writes only its own slots, with no lock; an upload that
    // fails or is not answered 202 keeps 0 in verified, and that 0 still counts in the
    // percentiles.
    std::vector<double> accept(kUploads), verified(kUploads);
    // The atomic counter hands each index to exactly one client; a thread stops once its claim
    // reaches 500.
    std::atomic<int> next{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&] {
            auto client = process.Client();
            for (int i = next++; i < kUploads; i = next++) {
                const auto start = Clock::now();
                const auto result =
                    client.Post("/api/flights?name=bench&wait=0", demos[static_cast<size_t>(i)],
                                "application/octet-stream");
                accept[static_cast<size_t>(i)] = Ms(Clock::now() - start);
                if (!result || result->status != 202) continue;
                const auto id = server_test::Json(result)["id"].get<int64_t>();
                // Polls every 5 ms until the status leaves "queued"; the time runs from the post's
                // start, so it includes acceptance.
                for (;;) {
                    const auto flight =
                        server_test::Json(client.Get("/api/flights/" + std::to_string(id)));
                    if (flight.value("status", "") != "queued") break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                verified[static_cast<size_t>(i)] = Ms(Clock::now() - start);
            }
        });
    }
    for (std::thread& client : clients)
        client.join();
    Percentiles("accept (201/202), 50 clients, wait=0:", accept);
    Percentiles("upload to verified, 50 clients, 2 workers:", verified);
    return 0;
}

// Stores 100,000 flights in batched inserts, then times 1,000 rounds of board queries on the store
// and 1,000 leaderboard requests through a server on the same database.
int Board(const std::string& url) {
    // rfind at position 0 tests only for the prefix.
    const bool postgres = url.rfind("postgresql://", 0) == 0;
    auto database = postgres ? OpenPostgresDatabase(url, 2) : OpenSqliteDatabase(url);
    FlightStore store(*database);
    // SQLite looks numbered parameters up one by one: smaller statements for it.
    constexpr int kFlights = 100000;
    // 13 parameters per row: 500 rows make 6,500 per statement on PostgreSQL, and 50 make 650 on
    // SQLite.
    const int kBatch = postgres ? 500 : 50;
    const auto fill = Clock::now();
    // A linear congruential sequence from a fixed seed, so every run inserts the same rows.
    uint32_t state = 12345;
    for (int first = 0; first < kFlights; first += kBatch) {
        database->Transact([&](SqlTransaction& sql) {
            std::string insert =
                "INSERT INTO flights (sha256, name, address, uploaded_at, day, status, seed, "
                "frames, score, kills, ending, god_mode, assisted) VALUES ";
            std::vector<SqlValue> values;
            for (int i = first; i < first + kBatch; ++i) {
                state = state * 1103515245u + 12345u;
                // Counts the values already added so that numbering carries on: the batch's second
                // row starts at $14.
                const int n = static_cast<int>(values.size());
                insert += (i == first ? "(" : ", (");
                for (int p = 1; p <= 13; ++p) {
                    insert += "$" + std::to_string(n + p) + (p < 13 ? ", " : ")");
                }
                const bool assisted = state % 5 == 0;
                values.push_back(SqlValue::Text("bench" + std::to_string(i)));
                values.push_back(SqlValue::Text("pilot" + std::to_string(state % 1000)));
                values.push_back(SqlValue::Text("127.0.0.1"));
                values.push_back(SqlValue::Integer(1800000000 + i));
                // Only every hundredth row gets the day, 1,000 rows in all; the others are null.
                values.push_back(i % 100 == 0 ? SqlValue::Text("2026-12-17") : SqlValue::Null());
                values.push_back(SqlValue::Integer(1));
                values.push_back(SqlValue::Integer(state % 100000));
                values.push_back(SqlValue::Integer(200 + state % 70000));
                values.push_back(SqlValue::Integer((state >> 8) % 11000));
                values.push_back(SqlValue::Integer(state % 11));
                values.push_back(SqlValue::Integer(1 + state % 4));
                // The same flag goes into both god_mode and assisted.
                values.push_back(SqlValue::Integer(assisted));
                values.push_back(SqlValue::Integer(assisted));
            }
            sql.Run(insert, values);
        });
    }
    // Refreshes the planner's statistics after the bulk load, on PostgreSQL only.
    if (postgres) database->Transact([](SqlTransaction& sql) { sql.Run("ANALYZE flights"); });
    std::printf("%s: %d flights stored in %.1f s\n", postgres ? "PostgreSQL" : "SQLite", kFlights,
                Ms(Clock::now() - fill) / 1000);
    std::vector<double> query, dayQuery, http;
    for (int i = 0; i < 1000; ++i) {
        auto start = Clock::now();
        // Alternates the second field between false and true; anything other than exactly 100 rows
        // returns 1.
        if (store.Board({"", i % 2 == 1, 100}).size() != 100) return 1;
        query.push_back(Ms(Clock::now() - start));
        start = Clock::now();
        store.Board({"2026-12-17", false, 100});
        dayQuery.push_back(Ms(Clock::now() - start));
    }
    Percentiles("board query, top 100 of 100,000 (store):", query);
    Percentiles("day board query, top 100 (store):", dayQuery);
    // Closes this process's connection before the server opens the same database.
    database.reset();
    ServerProcess process({"--database", url});
    auto client = process.Client();
    for (int i = 0; i < 1000; ++i) {
        const auto start = Clock::now();
        const auto result = client.Get("/api/leaderboard");
        if (!result || result->status != 200) return 1;
        http.push_back(Ms(Clock::now() - start));
    }
    Percentiles("GET /api/leaderboard over HTTP, top 100:", http);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    // WorkerSpeed runs only when Verify succeeds; otherwise the exit code is 1.
    if (mode == "verify" && argc == 2) return Verify() != 0 ? 1 : WorkerSpeed();
    if (mode == "load" && argc == 2) return Load();
    if (mode == "board" && argc == 3) return Board(argv[2]);
    // Any other mode, or the wrong number of arguments, ends here with exit code 2.
    std::fprintf(stderr, "usage: server_bench verify | load | board DATABASE\n");
    return 2;
}
