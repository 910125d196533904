// What the score server's tests share: a server process of their own on 127.0.0.1
// with a temporary database, the corpus and freshly recorded demos, and a client.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "frontend/demos.h"
#include "loop/game_loop.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace server_test {

inline std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline std::string CorpusDemo(const std::string& name) {
    return ReadBytes(std::string(ROTORFIRE_DEMO_CORPUS) + "/" + name + ".demo");
}

inline const std::vector<std::string>& CorpusNames() {
    static const std::vector<std::string> names = {"calm",    "fight",   "crash", "shot_down",
                                                   "toggles", "victory", "tour"};
    return names;
}

// A private folder under the system's temporary folder, removed at the end.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rfserver-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Records a short flight of the world `seed`: the player leaves with Escape at
// frame `leaveAt`. Unpaced, so a test can record hundreds.
inline std::string RecordFlight(uint32_t seed, uint32_t leaveAt, const std::string& folder) {
    headless::Reset();
    SessionSettings settings;
    settings.paceEndScreen = false;
    ConfigureSession(settings);
    headless::SetSeed(seed);
    UseSeed(seed);
    headless::SetMouse(160, 120, 0);
    headless::PressKeyAtFrame(kVkEscape, leaveAt);
    static GameState game;
    static DemoWriter writer;
    const std::string path = folder + "/flight-" + std::to_string(seed) + ".demo";
    FlightMode recording{.timeline = ProgramTimeline(TimelineLimits{}),
                         .writer = &writer,
                         .recordPath = path,
                         .force = true};
    RunGameLoop(game, recording);
    headless::Reset();
    ConfigureSession(SessionSettings{});
    UseClockSeed();
    return ReadBytes(path);
}

// rotorfire-server started with the given options and --listen 127.0.0.1:0.
class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> arguments) {
        int output[2];
        if (pipe(output) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(output[1], 1);
            close(output[0]);
            close(output[1]);
            std::vector<std::string> all = {ROTORFIRE_SERVER_BINARY, "--listen", "127.0.0.1:0"};
            all.insert(all.end(), arguments.begin(), arguments.end());
            std::vector<char*> argv;
            for (std::string& word : all)
                argv.push_back(word.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(output[1]);
        // The first line says where it listens.
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        char c = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd ready = {output[0], POLLIN, 0};
            if (poll(&ready, 1, 1000) <= 0) continue;
            if (read(output[0], &c, 1) != 1 || c == '\n') break;
            line += c;
        }
        output_ = output[0];
        const size_t colon = line.rfind(':');
        if (colon != std::string::npos) port_ = std::atoi(line.c_str() + colon + 1);
    }
    ~ServerProcess() { Stop(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int Port() const { return port_; }
    bool Running() const { return port_ > 0; }

    httplib::Client Client() const {
        httplib::Client client("127.0.0.1", port_);
        client.set_read_timeout(60, 0);
        client.set_connection_timeout(10, 0);
        return client;
    }

    // Stops with SIGTERM, as a service manager would; the exit status.
    int Stop() {
        if (pid_ <= 0) return exitStatus_;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
        if (output_ >= 0) close(output_);
        output_ = -1;
        exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return exitStatus_;
    }

private:
    pid_t pid_ = 0;
    int output_ = -1;
    int port_ = 0;
    int exitStatus_ = -1;
};

// The database the API tests run on: a SQLite file in folder, or the PostgreSQL that
// tests/server/postgres_test.sh started (ROTORFIRE_TEST_POSTGRES, a fresh database
// each time).
inline std::string TestDatabase(const std::string& folder) {
    const char* postgres = std::getenv("ROTORFIRE_TEST_POSTGRES");
    if (postgres == nullptr || *postgres == '\0') return folder + "/scores.sqlite";
    // A new database for every server the tests start: CREATE DATABASE through psql.
    static int count = 0;
    const std::string name = "scores_" + std::to_string(getpid()) + "_" + std::to_string(++count);
    const std::string create =
        std::string("psql -q -d '") + postgres + "/postgres' -c 'CREATE DATABASE " + name + "'";
    if (std::system(create.c_str()) != 0) return "";
    return std::string(postgres) + "/" + name;
}

inline nlohmann::json Json(const httplib::Result& result) {
    if (!result) return {};
    return nlohmann::json::parse(result->body, nullptr, false);
}

// Polls a flight until its replay is done or a minute has passed.
inline nlohmann::json WaitVerified(httplib::Client& client, int64_t id) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    nlohmann::json flight;
    while (std::chrono::steady_clock::now() < deadline) {
        flight = Json(client.Get("/api/flights/" + std::to_string(id)));
        if (flight.is_object() && flight.value("status", "") != "queued") return flight;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return flight;
}

}  // namespace server_test
