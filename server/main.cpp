// rotorfire-server: the score board that replays every flight sent to it.
// docs/server.md describes the API, the limits and the daily world.
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "base/numbers.h"
#include "server/score_service.h"

namespace {

// Path of the running executable from /proc/self/exe, or "" when readlink fails; readlink writes
// no terminator, so the string is built from the returned size.
std::string OwnProgram() {
    char path[PATH_MAX];
    const ssize_t size = readlink("/proc/self/exe", path, sizeof(path) - 1);
    return size > 0 ? std::string(path, static_cast<size_t>(size)) : std::string();
}

// The browser build installed beside the program (../share/rotorfire-server/web), if any.
std::string InstalledWeb(const std::string& program) {
    // For example, a program at /usr/local/bin/rotorfire-server looks in
    // /usr/local/share/rotorfire-server/web, which is used only when it holds an index.html file.
    const std::filesystem::path web = std::filesystem::path(program).parent_path().parent_path() /
                                      "share" / "rotorfire-server" / "web";
    std::error_code error;
    return std::filesystem::is_regular_file(web / "index.html", error) ? web.string() : "";
}

// cpp-httplib listens with a backlog of 5 connections, fixed in its build: 50
// clients connecting at once would see SYNs dropped and retried a second later.
// Listening again on the same socket with the system's largest backlog widens it.
void WidenListenBacklog(int port) {
    // Checks descriptors 3 to 1023 for listening sockets and calls listen again on each one bound
    // to port, whether IPv4 or IPv6.
    for (int fd = 3; fd < 1024; ++fd) {
        int listening = 0;
        socklen_t size = sizeof(listening);
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening) {
            continue;
        }
        sockaddr_storage address = {};
        socklen_t length = sizeof(address);
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) continue;
        const int bound = address.ss_family == AF_INET
                              ? ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port)
                          : address.ss_family == AF_INET6
                              ? ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port)
                              : -1;
        if (bound == port) listen(fd, SOMAXCONN);
    }
}

// Copies the verification limits from the options; main's worker mode builds its limits through
// this same function.
WorkerLimits LimitsFrom(const ServerOptions& options, const std::string& program) {
    WorkerLimits limits;
    limits.program = program;
    limits.seconds = options.verifySeconds;
    limits.memoryMb = options.verifyMemoryMb;
    limits.replay.maxBytes = static_cast<size_t>(options.maxDemoBytes);
    limits.replay.maxFrames = static_cast<uint32_t>(options.maxFrames);
    return limits;
}

int Serve(const ServerOptions& options, const std::string& program) {
    std::unique_ptr<SqlDatabase> database;
    std::unique_ptr<FlightStore> store;
    try {
        const bool postgres = options.database.rfind("postgresql://", 0) == 0 ||
                              options.database.rfind("postgres://", 0) == 0;
        database = postgres ? OpenPostgresDatabase(options.database, options.databaseConnections)
                            : OpenSqliteDatabase(options.database);
        // Constructing the store migrates the schema, so a database that fails or is newer stops
        // the start here with status 1.
        store = std::make_unique<FlightStore>(*database);
    } catch (const SqlError& error) {
        std::fprintf(stderr, "rotorfire-server: %s\n", error.what());
        return 1;
    }
    // Without --web, the installed build is used, or no web build when none is installed; a given
    // --web folder without index.html ends the start with status 2.
    std::string web = options.web.empty() ? InstalledWeb(program) : options.web;
    if (!options.web.empty() && !std::filesystem::is_regular_file(web + "/index.html")) {
        std::fprintf(stderr, "rotorfire-server: --web %s: no index.html there\n", web.c_str());
        return 2;
    }

    // SIGINT and SIGTERM stop the server; a thread waits for them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked before the stopper and the queue's threads start, so those threads inherit the mask
    // and only sigwait receives these signals. SIGPIPE is ignored so that writing to a closed
    // connection fails instead of ending the process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    VerificationQueue queue(*store, LimitsFrom(options, program),
                            static_cast<size_t>(options.queue), options.workers);
    UploadRateLimit rateLimit(options.uploadsPerMinute);
    ScoreService service{options, *store, queue, rateLimit, web};
    httplib::Server server;
    ServeScores(server, service);

    std::string host;
    int port = 0;
    SplitListen(options.listen, host, port);
    // Port 0 asks for any free port, and the port actually bound is printed below; either kind of
    // bind failure becomes -1.
    if (port == 0) {
        port = server.bind_to_any_port(host);
        if (port <= 0) port = -1;
    } else if (!server.bind_to_port(host, port)) {
        port = -1;
    }
    if (port < 0) {
        std::fprintf(stderr, "rotorfire-server: cannot listen on %s\n", options.listen.c_str());
        return 1;
    }
    // Runs after binding, when the listening socket exists, and before listen_after_bind starts
    // accepting connections.
    WidenListenBacklog(port);
    try {
        // A database error while resuming queued flights is only reported, and the server still
        // starts.
        queue.Resume();
    } catch (const SqlError& error) {
        std::fprintf(stderr, "rotorfire-server: %s\n", error.what());
    }
    const bool ipv6 = host.find(':') != std::string::npos;
    std::printf("rotorfire-server: listening on http://%s%s%s:%d/\n", ipv6 ? "[" : "", host.c_str(),
                ipv6 ? "]" : "", port);
    std::fflush(stdout);

    std::thread stopper([&] {
        int signalNumber = 0;
        sigwait(&stopSignals, &signalNumber);
        server.stop();
    });
    server.listen_after_bind();
    // Stopped by a signal; if the server stopped by itself, wake the waiting thread.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    // The queue stops only after the HTTP server has stopped taking requests.
    queue.Stop();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    RequireExtendedArithmetic();
    ServerOptions options;
    std::string message;
    switch (ParseServerOptions(argc, argv, options, message)) {
        case ServerParse::kHelp:
            std::printf("%s", message.c_str());
            return 0;
        case ServerParse::kError:
            std::fprintf(stderr, "rotorfire-server: %s; try 'rotorfire-server --help'\n",
                         message.c_str());
            return 2;
        case ServerParse::kRun:
            break;
    }
    const std::string program = OwnProgram();
    // Worker mode runs before the program-path check and opens no database; only the serving path
    // needs its own program path.
    if (options.verifyWorker) return RunVerifyWorker(LimitsFrom(options, program));
    if (program.empty()) {
        std::fprintf(stderr, "rotorfire-server: cannot find its own program file\n");
        return 1;
    }
    return Serve(options, program);
}
