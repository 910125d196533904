// The score server's API as a client sees it: a real server process on 127.0.0.1
// with a temporary SQLite file (or, run by postgres_test.sh, a PostgreSQL database).
#include <gtest/gtest.h>

#include <future>
#include <set>

#include "daily/daily_world.h"
#include "demo/demo_format.h"
#include "flightlog/flight_log.h"
#include "frontend/play.h"
#include "frontend/submit.h"
#include "replay/verify_flight.h"
#include "settings/settings_store.h"
#include "tests/support/server_fixture.h"

namespace {

using namespace server_test;
using nlohmann::json;

// Replays the demo in this process to get the reference result that the server's answer is
// compared with. ReplayFlight runs only when ReadDemoForReplay succeeds. On either failure the
// test is marked failed with the refusal reason, and the zero-initialised flight is returned.
VerifiedFlight ReplayHere(const std::string& bytes) {
    static Demo demo;
    ReplayRefusal refusal;
    VerifiedFlight flight = {};
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    EXPECT_TRUE(ReadDemoForReplay(data, bytes.size(), {}, demo, refusal) &&
                ReplayFlight(demo, flight, refusal))
        << refusal.reason;
    return flight;
}

// A finished demo of `frames` frames whose checkpoints are made up: the reader takes
// it, and only a replay would find it false.
std::string MadeUpDemo(uint32_t frames) {
    static Demo demo;
    demo = {};
    demo.header = {kDemoFormatVersion, 1, 1, 7, true, frames, 0, kNoSpinPasses, 0};
    demo.frames.assign(frames, DemoFrame{});
    // Puts a checkpoint at every multiple of kDemoCheckpointInterval up to frames, with f in all
    // three fields.
    for (uint32_t f = kDemoCheckpointInterval; f <= frames; f += kDemoCheckpointInterval) {
        demo.checkpoints.push_back({f, f, f});
    }
    // When frames is below the interval or not a multiple of it, a closing checkpoint is added at
    // frames itself, so the list always ends on the final frame.
    if (demo.checkpoints.empty() || demo.checkpoints.back().frame != frames) {
        demo.checkpoints.push_back({frames, 1, 1});
    }
    demo.header.checkpointCount = static_cast<uint32_t>(demo.checkpoints.size());
    std::vector<uint8_t> bytes;
    DemoError error = {};
    EXPECT_TRUE(EncodeDemo(demo, bytes, error)) << error.message;
    return {bytes.begin(), bytes.end()};
}

class ServerApi : public ::testing::Test {
protected:
    // Each test gets its own database in its own temporary folder and a fresh server process
    // started on it, so every board starts empty. The ASSERTs stop the test before any request if
    // either one is missing.
    void SetUp() override {
        database_ = TestDatabase(folder_.Path());
        ASSERT_FALSE(database_.empty());
        server_ = std::make_unique<ServerProcess>(
            std::vector<std::string>{"--database", database_, "--uploads-per-minute", "0"});
        ASSERT_TRUE(server_->Running());
    }

    // Posts the demo as the raw body, with the name percent-encoded into the query. The extra text
    // is appended verbatim, so it must begin with '&'.
    httplib::Result Upload(const std::string& name, const std::string& demo,
                           const std::string& extra = "") {
        auto client = server_->Client();
        return client.Post("/api/flights?name=" + Encoded(name) + extra, demo,
                           "application/octet-stream");
    }

    // Percent-encodes every byte that std::isalnum rejects, including spaces and multibyte UTF-8,
    // so "O'B" becomes "O%27B". The %%%02X format writes three characters plus the terminator,
    // which fills hex's four bytes exactly. The unsigned char cast keeps bytes above 127 from
    // being formatted as negative values.
    static std::string Encoded(const std::string& text) {
        std::string out;
        char hex[4];
        for (const char c : text) {
            std::snprintf(hex, sizeof(hex), "%%%02X", static_cast<unsigned char>(c));
            out += std::isalnum(static_cast<unsigned char>(c)) ? std::string(1, c) : hex;
        }
        return out;
    }

    // The upload's record once verified (201 at once, or 202 and then polled).
    json UploadVerified(const std::string& name, const std::string& demo) {
        const auto result = Upload(name, demo);
        EXPECT_TRUE(result);
        if (!result) return {};
        EXPECT_TRUE(result->status == 201 || result->status == 202) << result->body;
        json answer = Json(result);
        // A 202 means the replay has not finished yet, so the record that WaitVerified returns for
        // that id replaces the first answer.
        if (result->status == 202) {
            auto client = server_->Client();
            answer = WaitVerified(client, answer["id"].get<int64_t>());
        }
        EXPECT_EQ(answer.value("status", ""), "verified") << answer.dump();
        return answer;
    }

    TempFolder folder_;
    std::string database_;
    std::unique_ptr<ServerProcess> server_;
};

TEST_F(ServerApi, EveryCorpusDemoIsAcceptedWithTheScoreItsReplayGives) {
    std::map<std::string, json> answers;
    for (const std::string& name : CorpusNames()) {
        const std::string demo = CorpusDemo(name);
        // The local replay of the same bytes is the reference for every field the server reports
        // below.
        const VerifiedFlight here = ReplayHere(demo);
        // What the client claims about its score is not read.
        const auto result = Upload(name, demo, "&score=32000&frames=1");
        ASSERT_TRUE(result);
        ASSERT_TRUE(result->status == 201 || result->status == 202) << name << result->body;
        auto client = server_->Client();
        json answer = Json(result);
        if (result->status == 202) answer = WaitVerified(client, answer["id"].get<int64_t>());
        ASSERT_EQ(answer["status"], "verified") << name << answer.dump();
        EXPECT_EQ(answer["score"].get<int32_t>(), here.score) << name;
        EXPECT_EQ(answer["frames"].get<uint32_t>(), here.frames) << name;
        EXPECT_EQ(answer["seed"].get<uint32_t>(), here.seed) << name;
        EXPECT_EQ(answer["kills"].get<int32_t>(), here.enemiesDestroyed) << name;
        EXPECT_EQ(answer["ending"], EndingName(here.ending)) << name;
        EXPECT_EQ(answer["god_mode"].get<bool>(), here.godMode) << name;
        EXPECT_GE(answer["rank"].get<int64_t>(), 1) << name;
        answers[name] = answer;

        // The same bytes again: the entry it already has.
        const auto again = Upload("someone else", demo);
        ASSERT_TRUE(again);
        // A repeat gets 200, not 201 or 202. It carries the first entry's id and its first name,
        // so the name sent with the repeat is dropped.
        EXPECT_EQ(again->status, 200);
        EXPECT_EQ(Json(again)["id"], answer["id"]);
        EXPECT_EQ(Json(again)["name"], name);
        // The demo comes back byte for byte.
        const auto bytes = client.Get("/api/flights/" + answer["id"].dump() + "/demo");
        ASSERT_TRUE(bytes);
        EXPECT_EQ(bytes->body, demo) << name;
    }
    // Each board holds its kind, best first, with the ranks the uploads were told
    // once all are in.
    auto client = server_->Client();
    // For each assists value, the board must hold exactly the uploads with that assisted flag.
    // Ranks must run 1, 2, 3 in order, scores must never rise down the list, and each flight's own
    // record must give the same rank as its board position.
    for (const bool assisted : {false, true}) {
        const json board =
            Json(client.Get(std::string("/api/leaderboard?assists=") + (assisted ? "1" : "0")));
        ASSERT_TRUE(board.is_array());
        size_t expected = 0;
        for (const auto& [name, answer] : answers) {
            if (answer["assisted"].get<bool>() == assisted) ++expected;
        }
        EXPECT_EQ(board.size(), expected);
        for (size_t i = 0; i < board.size(); ++i) {
            EXPECT_EQ(board[i]["assisted"].get<bool>(), assisted);
            EXPECT_EQ(board[i]["rank"].get<size_t>(), i + 1);
            if (i > 0) {
                EXPECT_GE(board[i - 1]["score"].get<int>(), board[i]["score"].get<int>());
            }
            const json flight = Json(client.Get("/api/flights/" + board[i]["id"].dump()));
            EXPECT_EQ(flight["rank"].get<size_t>(), i + 1);
        }
    }
    // The limit caps the board, so this passes only while the corpus holds at least two assisted
    // demos.
    const json two = Json(client.Get("/api/leaderboard?assists=1&limit=2"));
    EXPECT_EQ(two.size(), 2u);
}

TEST_F(ServerApi, BadDemosAreRefusedWithTheirStatusAndReason) {
    const std::string tour = CorpusDemo("tour");
    std::string tampered = CorpusDemo("calm");
    tampered[10] = static_cast<char>(tampered[10] ^ 1);  // the seed of another world
    std::string unfinished = CorpusDemo("crash");
    // Zeroes one byte of another corpus demo; the table below expects this copy to be refused as
    // unfinished.
    unfinished[14] = 0;
    struct Case {
        const char* what;
        std::string body;
        int status;
        const char* reasonHas;
    };
    // The oversized body is (1 << 20) + 1 = 1048577 bytes, one past a mebibyte, and expects 413.
    // An empty reasonHas always matches because find("") returns 0, so the last case checks only
    // the status.
    const Case cases[] = {
        {"tampered", tampered, 422, "out of step at frame 20"},
        {"cut", tour.substr(0, tour.size() / 2), 422, "the header promises 2000 frames"},
        {"oversized", std::string((1 << 20) + 1, '\0'), 413, "larger"},
        {"unfinished", unfinished, 422, "unfinished"},
        {"too long", MadeUpDemo(72001), 422, "72001 frames is longer than the limit of 72000"},
        {"not a demo", "hello, server", 422, ""},
    };
    auto client = server_->Client();
    for (const Case& c : cases) {
        const auto result = Upload("pilot", c.body);
        ASSERT_TRUE(result) << c.what;
        EXPECT_EQ(result->status, c.status) << c.what << ": " << result->body;
        const json answer = Json(result);
        // Refusals after a replay carry "reason", and the others carry only "error", so whichever
        // one is present is compared.
        const std::string reason = answer.contains("reason") ? answer["reason"].get<std::string>()
                                                             : answer.value("error", std::string());
        EXPECT_NE(reason.find(c.reasonHas), std::string::npos) << c.what << ": " << reason;
        if (answer.contains("id")) {  // refused after its replay: kept with its reason
            const json flight = Json(client.Get("/api/flights/" + answer["id"].dump()));
            EXPECT_EQ(flight["status"], "refused");
            EXPECT_EQ(flight["reason"], reason);
        }
    }
    // Nothing refused reaches a board.
    EXPECT_EQ(Json(client.Get("/api/leaderboard")).size(), 0u);
    EXPECT_EQ(Json(client.Get("/api/leaderboard?assists=1")).size(), 0u);
}

TEST_F(ServerApi, NamesAreStoredAndShownLiterally) {
    const std::string names[] = {"O'Brien \"Ace\"", "'); DROP TABLE x", "<b>bold</b>&amp;"};
    std::set<int64_t> ids;
    // The consecutive seeds 900, 901 and 902 give three different demos, so none is taken as a
    // repeat and all three names reach the board.
    uint32_t seed = 900;
    for (const std::string& name : names) {
        const json answer = UploadVerified(name, RecordFlight(seed++, 30, folder_.Path()));
        EXPECT_EQ(answer["name"], name);
        ids.insert(answer["id"].get<int64_t>());
    }
    auto client = server_->Client();
    const json board = Json(client.Get("/api/leaderboard"));
    ASSERT_EQ(board.size(), 3u);
    for (const json& row : board) {
        EXPECT_TRUE(std::find(std::begin(names), std::end(names), row["name"]) != std::end(names));
    }
    const auto page = client.Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    // The page writes ' as &#39;, " as &quot; and & as &amp;, so the name's literal "&amp;"
    // appears as "&amp;amp;".
    EXPECT_NE(page->body.find("O&#39;Brien &quot;Ace&quot;"), std::string::npos);
    EXPECT_NE(page->body.find("&#39;); DROP TABLE x"), std::string::npos);
    EXPECT_NE(page->body.find("&lt;b&gt;bold&lt;/b&gt;&amp;amp;"), std::string::npos);
    EXPECT_EQ(page->body.find("<b>bold"), std::string::npos);
    // These are sent without Encoded, so the percent escapes arrive as written: an empty name,
    // seventeen characters, a tab, and the two UTF-8 bytes of an accented letter each get 400.
    for (const char* bad : {"", "seventeen letters", "tab%09name", "caf%C3%A9"}) {
        const auto result = client.Post(std::string("/api/flights?name=") + bad,
                                        CorpusDemo("crash"), "application/octet-stream");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 400) << bad;
    }
}

TEST_F(ServerApi, MalformedRequestsGetTheirStatus) {
    auto client = server_->Client();
    struct Case {
        const char* method;
        const char* path;
        int status;
    };
    // Wrong methods on known paths get 405, and ids that are not positive whole numbers get 400.
    // Unknown ids and paths get 404, and bad limit, day or assists values get 400.
    const Case cases[] = {
        {"DELETE", "/api/flights/1", 405},
        {"PUT", "/api/flights/1", 405},
        {"GET", "/api/flights", 405},
        {"POST", "/api/leaderboard", 405},
        {"PATCH", "/", 405},
        {"GET", "/api/flights/abc", 400},
        {"GET", "/api/flights/-1", 400},
        {"GET", "/api/flights/1.5", 400},
        {"GET", "/api/flights/", 400},
        {"GET", "/api/flights/abc/demo", 400},
        {"GET", "/api/flights/99999", 404},
        {"GET", "/api/flights/99999/demo", 404},
        {"GET", "/api/leaderboard?limit=abc", 400},
        {"GET", "/api/leaderboard?limit=0", 400},
        {"GET", "/api/leaderboard?day=2024-13-01", 400},
        {"GET", "/api/leaderboard?assists=yes", 400},
        {"GET", "/nothing/here", 404},
    };
    for (const Case& c : cases) {
        httplib::Request request;
        request.method = c.method;
        request.path = c.path;
        const auto result = client.send(request);
        ASSERT_TRUE(result) << c.method << " " << c.path;
        EXPECT_EQ(result->status, c.status) << c.method << " " << c.path << ": " << result->body;
        const json answer = Json(result);
        // Every error, 404 and 405 included, must be a JSON object with an "error" field, and
        // every 405 must also carry an Allow header.
        EXPECT_TRUE(answer.is_object() && answer.contains("error")) << c.path << result->body;
        if (c.status == 405) {
            EXPECT_TRUE(result->has_header("Allow")) << c.path;
        }
    }
    // No body, no name, or a header past the library's limit.
    auto empty = client.Post("/api/flights?name=x", "", "application/octet-stream");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->status, 400);
    auto nameless = client.Post("/api/flights", CorpusDemo("crash"), "application/octet-stream");
    ASSERT_TRUE(nameless);
    EXPECT_EQ(nameless->status, 400);
    httplib::Headers huge = {{"X-Padding", std::string(20000, 'a')}};
    auto padded = client.Get("/api/leaderboard", huge);
    // The 20000-byte header, like the 10000-digit id below, may make the library drop the
    // connection without an answer, so no result passes alongside 400, 431 or 414.
    EXPECT_TRUE(!padded || padded->status == 400 || padded->status == 431);
    auto longPath = client.Get("/api/flights/" + std::string(10000, '1'));
    EXPECT_TRUE(!longPath || longPath->status == 400 || longPath->status == 414);
    // And the server still answers.
    const auto board = client.Get("/api/leaderboard");
    ASSERT_TRUE(board);
    EXPECT_EQ(board->status, 200);
}

TEST_F(ServerApi, TheDayBoardTakesOnlyThatDaysWorld) {
    const CalendarDay today = TodayUtc();
    const json daily =
        UploadVerified("early bird", RecordFlight(DailySeed(today), 25, folder_.Path()));
    const json other =
        UploadVerified("elsewhere", RecordFlight(DailySeed(today) + 1, 25, folder_.Path()));
    // The demo flown on today's seed is tagged with today, while the one flown on the next seed
    // has a null day.
    EXPECT_EQ(daily["day"], DayText(today));
    EXPECT_TRUE(other["day"].is_null());
    auto client = server_->Client();
    const json board = Json(client.Get("/api/leaderboard?day=" + DayText(today)));
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0]["id"], daily["id"]);
    // A day nobody flew gives an empty board, while the unfiltered board keeps both flights.
    EXPECT_EQ(Json(client.Get("/api/leaderboard?day=2000-01-01")).size(), 0u);
    EXPECT_EQ(Json(client.Get("/api/leaderboard")).size(), 2u);
}

#ifdef ROTORFIRE_GAME_BINARY
// The game's --submit: the answer in one line, and one line when nobody answers.
TEST_F(ServerApi, TheGameSubmitsADemoFile) {
    const std::string path = std::string(ROTORFIRE_DEMO_CORPUS) + "/crash.demo";
    const std::string url = "http://127.0.0.1:" + std::to_string(server_->Port());
    const std::string command = std::string(ROTORFIRE_GAME_BINARY) + " --submit " + path +
                                " --server " + url + " --name Tester 2>&1";
    // Runs a shell command, collects all its output, and sets status to the exit code, or to -1
    // when popen fails. The commands end in 2>&1, so error lines are counted too.
    auto run = [](const std::string& line, int& status) {
        FILE* pipe = popen(line.c_str(), "r");
        std::string out;
        char buffer[512];
        while (pipe != nullptr && std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
            out += buffer;
        status = pipe != nullptr ? WEXITSTATUS(pclose(pipe)) : -1;
        return out;
    };
    int status = -1;
    std::string out = run(command, status);
    // Expects exit 0 and the verified line; crash.demo scores 0 and is the only entry, hence rank
    // 1.
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("rotorfire: verified: score 0, rank 1 on the board"), std::string::npos)
        << out;
    auto client = server_->Client();
    EXPECT_EQ(Json(client.Get("/api/leaderboard"))[0]["name"], "Tester");
    // --submit ID sends a logged flight: the same bytes, so the server knows them.
    const TempFolder data;
    // HOME and both XDG variables point at a fresh folder, so the import lands in a new flight log
    // where it is flight 1.
    const std::string inData = "HOME=" + data.Path() + " XDG_CONFIG_HOME=" + data.Path() +
                               "/config XDG_DATA_HOME=" + data.Path() + " ";
    run(inData + ROTORFIRE_GAME_BINARY + " --import " + path + " 2>&1", status);
    ASSERT_EQ(status, 0);
    out =
        run(inData + ROTORFIRE_GAME_BINARY + " --submit 1 --server " + url + " --name Tester 2>&1",
            status);
    EXPECT_EQ(status, 0) << out;
    // Flight 1 holds the same bytes that were uploaded above, so the server answers with the
    // existing entry.
    EXPECT_NE(out.find("already sent as flight"), std::string::npos) << out;
    // The log holds one flight, so id 7 is unknown, and the test expects exit status 2 with a
    // single line.
    out =
        run(inData + ROTORFIRE_GAME_BINARY + " --submit 7 --server " + url + " --name Tester 2>&1",
            status);
    EXPECT_EQ(status, 2) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    // With the server stopped, the first command cannot connect, and the test expects exit status
    // 1 and one line naming the URL.
    server_->Stop();
    out = run(command, status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_NE(out.find("cannot reach the score server at " + url), std::string::npos) << out;
}
#endif

// U on the summary: with a server and a name set, the flight just flown goes to the
// server, which keeps it with the score of its own replay: the bytes the flight log
// kept. With the log off the flight still records itself for U; without a server
// nothing is sent. The answer is awaited at once here (the window polls it while the
// summary answers).
TEST_F(ServerApi, UOnTheSummarySendsTheFlightJustFlown) {
    const TempFolder data;
    // XDG_DATA_HOME puts the game's flight log and last-flight.demo in the temporary folder; it is
    // unset at the end.
    setenv("XDG_DATA_HOME", data.Path().c_str(), 1);
    // The sender is static so that the captureless done lambda below can use it, since a lambda
    // may name a static local without capturing it.
    static FlightSender sender;
    sender = BackgroundSender();
    // Scripts one headless game: the mouse is at 160,120, Escape is pressed at frame 60, U at the
    // next wait, and then Quit is chosen from the menu. The test checks that PlayGames returns 0.
    auto flyAndPressU = [](const std::string& url, uint32_t seed) {
        headless::Reset();
        headless::SetMouse(160, 120, 0);
        headless::PressKeyAtFrame(kVkEscape, 60);
        headless::PressKeyAtNextWaits(Key::U);
        headless::QueueMenuChoice(MenuChoice::Quit);
        Options options;
        options.seedGiven = true;
        options.seed = seed;
        options.serverUrl = url;
        options.playerName = "Summary Ace";
        options.sender.start = sender.start;
        // Polls the background sender every 5 ms until it reports done, so the upload has finished
        // before PlayGames returns.
        options.sender.done = [](std::string& first, std::string& second, std::string& whole) {
            while (!sender.done(first, second, whole))
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return true;
        };
        return PlayGames(options);
    };
    const std::string url = "http://127.0.0.1:" + std::to_string(server_->Port());
    auto client = server_->Client();
    ASSERT_EQ(flyAndPressU(url, 31), 0);
    json board = Json(client.Get("/api/leaderboard"));
    ASSERT_EQ(board.size(), 1u) << board.dump();
    EXPECT_EQ(board[0]["name"], "Summary Ace");
    EXPECT_EQ(board[0]["seed"], 31);
    const auto sent =
        client.Get("/api/flights/" + std::to_string(board[0]["id"].get<int64_t>()) + "/demo");
    ASSERT_TRUE(sent);
    // The server's score must equal a local replay of the very bytes it stored.
    EXPECT_EQ(board[0]["score"], ReplayHere(sent->body).score);
    FlightLog log;
    std::string message;
    ASSERT_TRUE(OpenFlightLog(log, data.Path() + "/rotorfire/flights.sqlite", message)) << message;
    int64_t logged = 0;
    // FindDemo locating the downloaded bytes in the log shows that the upload was the logged
    // flight, byte for byte.
    EXPECT_TRUE(
        FindDemo(log, std::vector<uint8_t>(sent->body.begin(), sent->body.end()), logged, message))
        << message;
    EXPECT_GT(logged, 0) << "the bytes sent are the flight the log kept";
    CloseFlightLog(log);

    // The log off: the flight records itself for U all the same.
    StoredSettings().keepFlights = false;
    ASSERT_EQ(flyAndPressU(url, 32), 0);
    // The setting is switched back on right after the flight, so later flights use the log again.
    StoredSettings().keepFlights = true;
    EXPECT_TRUE(std::filesystem::exists(data.Path() + "/rotorfire/last-flight.demo"));
    board = Json(client.Get("/api/leaderboard"));
    ASSERT_EQ(board.size(), 2u) << board.dump();

    // No server: nothing sent, and the summary goes on.
    ASSERT_EQ(flyAndPressU("", 33), 0);
    EXPECT_EQ(Json(client.Get("/api/leaderboard")).size(), 2u);
    unsetenv("XDG_DATA_HOME");
}

// Two servers on one PostgreSQL database take uploads at once; their boards agree.
TEST(TwoServers, SharingOnePostgresTheyAgree) {
    if (std::getenv("ROTORFIRE_TEST_POSTGRES") == nullptr) {
        GTEST_SKIP() << "runs in tests/server/postgres_test.sh, with a PostgreSQL of its own";
    }
    TempFolder folder;
    const std::string database = TestDatabase(folder.Path());
    ASSERT_FALSE(database.empty());
    // Both servers open the same database, so a demo posted to both must end up as one entry.
    ServerProcess first({"--database", database, "--uploads-per-minute", "0"});
    ServerProcess second({"--database", database, "--uploads-per-minute", "0"});
    ASSERT_TRUE(first.Running() && second.Running());
    std::vector<std::string> demos;
    for (uint32_t seed = 0; seed < 16; ++seed)
        demos.push_back(RecordFlight(700 + seed, 21, folder.Path()));
    // Every demo to both servers at once: each is stored once, under one id.
    auto send = [&](ServerProcess& server) {
        std::vector<int64_t> ids;
        auto client = server.Client();
        for (const std::string& demo : demos) {
            const auto result =
                client.Post("/api/flights?name=twin", demo, "application/octet-stream");
            // A missing response or a missing id records 0, which the ASSERT_GT below then
            // rejects.
            ids.push_back(result ? Json(result).value("id", int64_t{0}) : 0);
        }
        return ids;
    };
    // Both threads post every demo, in the same order, at the same time, each to its own server.
    auto a = std::async(std::launch::async, send, std::ref(first));
    auto b = std::async(std::launch::async, send, std::ref(second));
    const std::vector<int64_t> idsA = a.get(), idsB = b.get();
    // Equal id lists mean each demo got one id, whichever server stored it first.
    EXPECT_EQ(idsA, idsB);
    auto clientA = first.Client();
    for (const int64_t id : idsA) {
        ASSERT_GT(id, 0);
        EXPECT_EQ(WaitVerified(clientA, id)["status"], "verified");
    }
    auto clientB = second.Client();
    // A limit of 1000 is the largest the readers accept and is above the sixteen flights, so whole
    // boards are compared, and both servers must return identical JSON.
    const json boardA = Json(clientA.Get("/api/leaderboard?limit=1000"));
    const json boardB = Json(clientB.Get("/api/leaderboard?limit=1000"));
    EXPECT_EQ(boardA.size(), demos.size());
    EXPECT_EQ(boardA, boardB);
}

}  // namespace
