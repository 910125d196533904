// The score server under load on 127.0.0.1: 200 uploads from 50 clients at once,
// all verified and none lost; then its limits answer as documented.
#include <gtest/gtest.h>

#include <atomic>
#include <set>

#include "tests/support/server_fixture.h"

namespace {

using namespace server_test;
using nlohmann::json;

// The 200 uploads are shared among 50 client threads through one counter, so a client takes about
// four, though the exact split depends on timing.
constexpr int kUploads = 200;
constexpr int kClients = 50;

// Each demo gets its own seed, firstSeed to firstSeed + count - 1, so no two uploads are the same
// flight; the second argument cycles through 21 to 27, so index 9 gets 23.
std::vector<std::string> DistinctFlights(int count, uint32_t firstSeed, const std::string& folder) {
    std::vector<std::string> demos;
    for (int i = 0; i < count; ++i) {
        demos.push_back(RecordFlight(firstSeed + static_cast<uint32_t>(i), 21 + i % 7, folder));
    }
    return demos;
}

TEST(ServerLoad, TwoHundredUploadsFromFiftyClientsAreAllVerified) {
    TempFolder folder;
    // Seeds 10000 to 10199 here; the other tests start at 20000 and 30000, so their ranges never
    // meet.
    const std::vector<std::string> demos = DistinctFlights(kUploads, 10000, folder.Path());
    ServerProcess server({"--database", folder.Path() + "/scores.sqlite", "--uploads-per-minute",
                          "0", "--threads", "64"});
    ASSERT_TRUE(server.Running());
    // A slot left at 0 marks an upload that failed or was refused, which the checks on the set
    // below catch.
    std::vector<int64_t> ids(kUploads, 0);
    std::atomic<int> next{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&] {
            auto client = server.Client();
            // next++ is an atomic fetch-and-add, so each index from 0 to 199 goes to exactly one
            // thread, and each thread writes only the ids slots it claimed; a thread stops on its
            // first index past the end.
            for (int i = next++; i < kUploads; i = next++) {
                const auto result =
                    client.Post("/api/flights?name=load" + std::to_string(i),
                                demos[static_cast<size_t>(i)], "application/octet-stream");
                // Either 201 or 202 counts as taken; a failed request or any other status leaves
                // the slot at 0.
                if (result && (result->status == 201 || result->status == 202)) {
                    ids[static_cast<size_t>(i)] = Json(result)["id"].get<int64_t>();
                }
            }
        });
    }
    for (std::thread& client : clients)
        client.join();
    // Duplicates collapse in the set: if two uploads came back without an id, their two zeros
    // would count once and the size would be 199, not 200.
    const std::set<int64_t> distinct(ids.begin(), ids.end());
    EXPECT_EQ(distinct.size(), static_cast<size_t>(kUploads));
    EXPECT_EQ(distinct.count(0), 0u);
    auto client = server.Client();
    for (const int64_t id : ids) {
        EXPECT_EQ(WaitVerified(client, id)["status"], "verified") << id;
    }
    // The limit of 1000 is above the 200 uploads, so every verified flight should appear on the
    // board.
    const json board = Json(client.Get("/api/leaderboard?limit=1000"));
    EXPECT_EQ(board.size(), static_cast<size_t>(kUploads));
}

TEST(ServerLoad, TheRateLimitAnswers429WithRetryAfter) {
    TempFolder folder;
    const std::vector<std::string> demos = DistinctFlights(4, 20000, folder.Path());
    ServerProcess server(
        {"--database", folder.Path() + "/scores.sqlite", "--uploads-per-minute", "3"});
    ASSERT_TRUE(server.Running());
    auto client = server.Client();
    for (int i = 0; i < 3; ++i) {
        const auto result = client.Post("/api/flights?name=eager&wait=0",
                                        demos[static_cast<size_t>(i)], "application/octet-stream");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 202);
    }
    // This is the fourth upload within the same minute, one over the limit of three.
    const auto limited =
        client.Post("/api/flights?name=eager", demos[3], "application/octet-stream");
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->status, 429);
    // std::atoi gives 0 for a missing or non-numeric header, which then fails the lower bound.
    const int retry = std::atoi(limited->get_header_value("Retry-After").c_str());
    EXPECT_GE(retry, 1);
    EXPECT_LE(retry, 61);
    // Reading the board is not an upload.
    EXPECT_EQ(client.Get("/api/leaderboard")->status, 200);
}

TEST(ServerLoad, AFullQueueAnswers503WithRetryAfter) {
    TempFolder folder;
    const std::vector<std::string> demos = DistinctFlights(12, 30000, folder.Path());
    // One worker and a queue of two let a burst of twelve uploads overflow; every 503 must echo
    // the Retry-After of 7 given here.
    ServerProcess server({"--database", folder.Path() + "/scores.sqlite", "--uploads-per-minute",
                          "0", "--queue", "2", "--workers", "1", "--retry-after", "7"});
    ASSERT_TRUE(server.Running());
    auto client = server.Client();
    std::vector<int64_t> accepted;
    int full = 0;
    for (const std::string& demo : demos) {
        const auto result =
            client.Post("/api/flights?name=burst&wait=0", demo, "application/octet-stream");
        ASSERT_TRUE(result);
        if (result->status == 503) {
            ++full;
            EXPECT_EQ(result->get_header_value("Retry-After"), "7");
            continue;
        }
        EXPECT_EQ(result->status, 202) << result->body;
        accepted.push_back(Json(result)["id"].get<int64_t>());
    }
    // At least one upload was turned away, and at least as many were taken as the queue holds.
    EXPECT_GE(full, 1);
    EXPECT_GE(accepted.size(), 2u);
    // Those it took are all verified; those it turned away were never stored.
    for (const int64_t id : accepted)
        EXPECT_EQ(WaitVerified(client, id)["status"], "verified");
    EXPECT_EQ(Json(client.Get("/api/leaderboard?limit=1000")).size(), accepted.size());
}

}  // namespace
