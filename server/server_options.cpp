/*
 * Reads the server's command line into ServerOptions with CLI11; each number has a range check and
 * its default is shown in --help. After parsing, --listen must split into a host and a port. Help
 * and parse failures come back as kHelp or kError with the text to print; only kRun means the
 * options are ready to use.
 */
#include "server/server_options.h"

#include <CLI/CLI.hpp>

// The split is at the last colon, so an IPv6 host keeps its inner colons: "[::1]:8080" gives host
// "::1" and port 8080. ":80" and "localhost:" fail because one side is empty. At most five digits
// are allowed, so stoi neither throws nor overflows, and then "70000" fails the 65535 bound.
bool SplitListen(const std::string& listen, std::string& host, int& port) {
    const size_t colon = listen.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == listen.size()) return false;
    const std::string digits = listen.substr(colon + 1);
    if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    port = std::stoi(digits);
    if (port > 65535) return false;
    host = listen.substr(0, colon);
    // Brackets are stripped only when something lies between them, so "[]:80" keeps the host "[]".
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);  // [::1]:8080
    }
    return true;
}

ServerParse ParseServerOptions(int argc, const char* const* argv, ServerOptions& o,
                               std::string& message) {
    CLI::App app(
        "The score server of Rotorfire: it replays every flight sent to it and keeps "
        "the scores the replays prove.",
        "rotorfire-server");
    app.get_formatter()->column_width(34);
    app.add_option("--listen", o.listen, "Address and port to serve on")
        ->type_name("ADDRESS:PORT")
        ->capture_default_str();
    app.add_option("--database", o.database,
                   "A SQLite file, or a postgresql:// URL for a board shared by several servers")
        ->type_name("FILE|URL")
        ->capture_default_str();
    app.add_option("--uploads-per-minute", o.uploadsPerMinute,
                   "Uploads each address may send per minute (0: no limit)")
        ->type_name("N")
        ->check(CLI::Range(0, 1000000))
        ->capture_default_str();
    app.add_option("--workers", o.workers, "Replays run at once, each in a worker process")
        ->type_name("N")
        ->check(CLI::Range(1, 256))
        ->capture_default_str();
    app.add_option("--queue", o.queue,
                   "Flights that may wait for their replay; beyond, uploads get 503")
        ->type_name("N")
        ->check(CLI::Range(1, 1000000))
        ->capture_default_str();
    app.add_option("--threads", o.threads, "Requests served at once")
        ->type_name("N")
        ->check(CLI::Range(1, 1024))
        ->capture_default_str();
    app.add_option("--database-connections", o.databaseConnections, "Connections to PostgreSQL")
        ->type_name("N")
        ->check(CLI::Range(1, 256))
        ->capture_default_str();
    app.add_option("--verify-seconds", o.verifySeconds, "Time limit of one replay")
        ->type_name("N")
        ->check(CLI::Range(1, 3600))
        ->capture_default_str();
    app.add_option("--verify-memory-mb", o.verifyMemoryMb,
                   "Address space of a worker, in megabytes")
        ->type_name("N")
        ->check(CLI::Range(64, 65536))
        ->capture_default_str();
    app.add_option("--max-frames", o.maxFrames, "Longest flight accepted, in frames")
        ->type_name("N")
        ->check(CLI::Range(1, 4194304))
        ->capture_default_str();
    app.add_option("--max-demo-bytes", o.maxDemoBytes,
                   "Largest demo (and request body) accepted, in bytes")
        ->type_name("N")
        ->check(CLI::Range(27, 64 << 20))
        ->capture_default_str();
    app.add_option("--read-timeout", o.readTimeout, "Seconds a client may take to send")
        ->type_name("N")
        ->check(CLI::Range(1, 600))
        ->capture_default_str();
    app.add_option("--write-timeout", o.writeTimeout, "Seconds a client may take to receive")
        ->type_name("N")
        ->check(CLI::Range(1, 600))
        ->capture_default_str();
    app.add_option("--retry-after", o.retryAfter,
                   "Seconds a full queue asks a client to wait (Retry-After)")
        ->type_name("N")
        ->check(CLI::Range(1, 3600))
        ->capture_default_str();
    app.add_option("--web", o.web,
                   "The browser build that \"Watch\" opens (default: the installed one)")
        ->type_name("DIR");
    // An empty group keeps the flag out of --help. RunWorker starts this program with it, together
    // with the limits above.
    app.add_flag("--verify-worker", o.verifyWorker)->group("");  // internal
    try {
        // Values outside a CLI::Range fail here as a ParseError, and their message is returned
        // with kError.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        message = app.help();
        return ServerParse::kHelp;
    } catch (const CLI::ParseError& error) {
        message = error.what();
        return ServerParse::kError;
    }
    // --listen has no CLI11 check for its shape, so it is checked here. Only the outcome matters,
    // and the host and port found are discarded.
    std::string host;
    int port = 0;
    if (!SplitListen(o.listen, host, port)) {
        message = "--listen " + o.listen + ": expected ADDRESS:PORT";
        return ServerParse::kError;
    }
    return ServerParse::kRun;
}
