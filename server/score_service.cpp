/*
 * Turns HTTP requests into calls on the flight store and the verification queue, and answers each
 * in JSON, except the board's page, which is HTML. An upload passes these checks in order: the
 * per-address rate limit, the name and wait switch, a check of the demo before any replay, the
 * reservation of a queue place, then an insert into the store. A new flight is then submitted for
 * replay, and the request may wait briefly for the verdict. Reserve and release must balance:
 * after a successful Reserve, each path either calls Release or hands the flight to Submit, whose
 * worker frees the place. ServeScores registers these handlers, the library's limits and the 405
 * answers for wrong methods.
 */
#include "server/score_service.h"

#include <openssl/evp.h>

#include <ctime>
#include <nlohmann/json.hpp>

#include "daily/daily_world.h"
#include "server/flight_json.h"
#include "server/request_parsing.h"

namespace {

using nlohmann::json;

// Every JSON answer in this file goes out through here, so each body ends in a newline.
void SendJson(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump() + "\n", "application/json");
}

void SendError(httplib::Response& res, int status, const std::string& message) {
    SendJson(res, status, {{"error", message}});
}

// Each digest byte becomes two lowercase hex characters, high nibble first: the byte 0xA3 gives
// "a3". A 32-byte SHA-256 digest therefore yields 64 characters.
std::string Sha256Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

// The status for a demo refused before its replay.
int RefusalStatus(Refusal kind) {
    // Only kTooLarge maps to 413; every other refusal kind answers 422.
    return kind == Refusal::kTooLarge ? 413 : 422;
}

// A flight's answer: its record, with its rank once verified.
json AnswerFor(ScoreService& service, const StoredFlight& stored) {
    // Rank is asked only for verified flights, with the flight's assisted flag, score and id.
    // Queued or refused flights reach FlightJson with no rank.
    std::optional<int64_t> rank;
    if (stored.status == FlightStatus::kVerified) {
        rank = service.store.Rank(stored.flight.Assisted(), stored.flight.score, stored.id);
    }
    return FlightJson(stored, rank);
}

// Reads the board's query (day, assists, limit); false after answering 400.
bool ReadBoardQuery(const httplib::Request& req, httplib::Response& res, BoardQuery& query) {
    // Each parameter is optional, and an absent one leaves its field of query untouched, so
    // BoardQuery's defaults apply. Checking stops at the first bad value, and its one-line error
    // becomes the 400 body.
    std::string error;
    if (req.has_param("day") && !ParseBoardDay(req.get_param_value("day"), query.day, error)) {
        SendError(res, 400, error);
        return false;
    }
    if (req.has_param("assists") &&
        !ParseSwitch("assists", req.get_param_value("assists"), query.assisted, error)) {
        SendError(res, 400, error);
        return false;
    }
    if (req.has_param("limit") &&
        !ParseBoardLimit(req.get_param_value("limit"), query.limit, error)) {
        SendError(res, 400, error);
        return false;
    }
    return true;
}

bool ReadFlightId(const httplib::Request& req, httplib::Response& res, int64_t& id) {
    // matches[1] is the route's ([^/]*) group, the path segment after /api/flights/. It may be
    // empty, and then ParseFlightId fails and the answer is 400.
    if (ParseFlightId(req.matches[1], id)) return true;
    SendError(res, 400, "a flight's id is a whole number above 0");
    return false;
}

void Upload(ScoreService& service, const httplib::Request& req, httplib::Response& res) {
    int32_t retryAfter = 0;
    // The rate limit is checked before any parsing of the request. retryAfter is filled only when
    // the address is refused.
    if (!service.rateLimit.Allow(req.remote_addr, retryAfter)) {
        res.set_header("Retry-After", std::to_string(retryAfter));
        SendError(res, 429,
                  "more than " + std::to_string(service.options.uploadsPerMinute) +
                      " uploads in a minute from this address");
        return;
    }
    std::string name, error;
    if (!req.has_param("name")) {
        SendError(res, 400, "name missing: POST /api/flights?name=NAME");
        return;
    }
    if (!ParseName(req.get_param_value("name"), name, error)) {
        SendError(res, 400, error);
        return;
    }
    // wait defaults to true, so without the parameter the request holds for up to
    // kVerifiedAnswerWait.
    bool wait = true;
    if (req.has_param("wait") && !ParseSwitch("wait", req.get_param_value("wait"), wait, error)) {
        SendError(res, 400, error);
        return;
    }
    if (req.body.empty()) {
        SendError(res, 400, "the request's body must be the demo file");
        return;
    }
    // Each server thread keeps one Demo and reuses it for every upload it handles; a handler runs
    // to completion before its thread takes another request.
    static thread_local Demo demo;
    ReplayRefusal refusal;
    const auto* bytes = reinterpret_cast<const uint8_t*>(req.body.data());
    ReplayLimits limits;
    limits.maxBytes = static_cast<size_t>(service.options.maxDemoBytes);
    limits.maxFrames = static_cast<uint32_t>(service.options.maxFrames);
    // A demo refused here is answered with its reason and is never stored or queued.
    if (!ReadDemoForReplay(bytes, req.body.size(), limits, demo, refusal)) {
        SendJson(res, RefusalStatus(refusal.kind),
                 {{"status", "refused"}, {"reason", refusal.reason}});
        return;
    }
    // A place is reserved before the insert, so a full queue answers 503 without storing the
    // flight. Every later path must give the place back or pass it on to Submit.
    if (!service.queue.Reserve()) {
        res.set_header("Retry-After", std::to_string(service.options.retryAfter));
        SendError(res, 503, "the verification queue is full; try again later");
        return;
    }
    const std::time_t now = std::time(nullptr);
    const CalendarDay today = DayOfUtc(now);
    NewFlight flight;
    flight.sha256 = Sha256Hex(req.body);
    flight.name = name;
    flight.address = req.remote_addr;
    // The flight joins today's board only when the demo's seed is today's UTC seed; any other seed
    // leaves day empty.
    flight.day = demo.header.seed == DailySeed(today) ? DayText(today) : "";
    flight.uploadedAt = now;
    flight.demo = req.body;
    bool duplicate = false;
    int64_t id = 0;
    try {
        id = service.store.Insert(flight, duplicate);
    } catch (...) {
        service.queue.Release();
        throw;
    }
    // A demo already stored answers 200 with the stored flight's record and starts no new replay;
    // its reserved place is returned.
    if (duplicate) {
        service.queue.Release();
        const auto stored = service.store.Find(id);
        if (stored) SendJson(res, 200, AnswerFor(service, *stored));
        return;
    }
    // The demo bytes move into the job, and flight.demo is not read after this. With wait, the
    // queue marks id as watched so that WaitFor learns when the worker finishes it.
    service.queue.Submit(id, std::move(flight.demo), wait);
    // Without wait, or when the replay outlasts kVerifiedAnswerWait (2000 ms), the answer is 202
    // with the id. The flight's outcome can be fetched later through GET /api/flights/ID.
    if (!wait || !service.queue.WaitFor(id, kVerifiedAnswerWait)) {
        SendJson(res, 202, {{"id", id}, {"status", "queued"}});
        return;
    }
    const auto stored = service.store.Find(id);
    if (!stored) {
        SendError(res, 500, "the flight was stored but cannot be found");
        return;
    }
    // After a completed wait, a verified flight answers 201 and any other status 422, both with
    // the flight's record.
    SendJson(res, stored->status == FlightStatus::kVerified ? 201 : 422,
             AnswerFor(service, *stored));
}

// Registers a 405 handler, with an Allow header, for the other methods on pattern. GET or POST is
// refused only when allow lacks it, while PUT, DELETE and PATCH are always refused. For allow
// "POST", GET, PUT, DELETE and PATCH all answer 405.
void MethodNotAllowed(httplib::Server& server, const std::string& pattern, const char* allow) {
    const auto refuse = [allow](const httplib::Request& req, httplib::Response& res) {
        res.set_header("Allow", allow);
        SendError(res, 405, req.method + " is not allowed here; use " + allow);
    };
    const std::string methods = allow;
    if (methods.find("GET") == std::string::npos) server.Get(pattern, refuse);
    if (methods.find("POST") == std::string::npos) server.Post(pattern, refuse);
    server.Put(pattern, refuse);
    server.Delete(pattern, refuse);
    server.Patch(pattern, refuse);
}

}  // namespace

bool UploadRateLimit::Allow(const std::string& address, int32_t& retryAfterSeconds) {
    // Per address, the times of recent uploads are kept oldest first. Times a minute old or more
    // are dropped, and the request is allowed, with its time appended, while fewer than perMinute_
    // remain. A perMinute_ of 0 or less turns the limit off.
    if (perMinute_ <= 0) return true;
    using namespace std::chrono;
    const auto now = steady_clock::now();
    const std::lock_guard<std::mutex> lock(mutex_);
    // Now and then, forget the addresses that sent nothing for a minute.
    if (++calls_ % 1024 == 0) {
        // On every 1024th call the whole map is swept. Addresses with an empty deque, or whose
        // newest upload is a minute old, are erased, so addresses seen once do not stay in the
        // map.
        for (auto it = recent_.begin(); it != recent_.end();) {
            it = !it->second.empty() && now - it->second.back() < minutes(1) ? std::next(it)
                                                                             : recent_.erase(it);
        }
    }
    auto& times = recent_[address];
    while (!times.empty() && now - times.front() >= minutes(1))
        times.pop_front();
    if (times.size() >= static_cast<size_t>(perMinute_)) {
        // Example: with perMinute_ 30 and the oldest of 30 uploads made 45.3 s ago, front + 60 s -
        // now is 14.7 s. That truncates to 14, and adding 1 gives a Retry-After of 15, so the
        // client does not retry before the oldest upload leaves the window.
        const auto wait = duration_cast<seconds>(times.front() + minutes(1) - now).count() + 1;
        retryAfterSeconds = static_cast<int32_t>(wait);
        return false;
    }
    times.push_back(now);
    return true;
}

void ServeScores(httplib::Server& server, ScoreService& service) {
    const ServerOptions& options = service.options;
    // The payload cap equals the largest accepted demo, so a larger body gets 413 from the library
    // before Upload runs, and the error handler below words it.
    server.set_payload_max_length(static_cast<size_t>(options.maxDemoBytes));
    server.set_read_timeout(options.readTimeout, 0);
    server.set_write_timeout(options.writeTimeout, 0);
    server.set_keep_alive_max_count(100);
    const size_t threads = static_cast<size_t>(options.threads);
    // Requests are served by a pool of options.threads threads.
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server.set_file_extension_and_mimetype_mapping("wasm", "application/wasm");

    // Any exception escaping a handler, including SqlError from the store and the rethrow in
    // Upload, is logged to stderr and answered 500 with its message. A non-standard exception is
    // reported as "internal error".
    server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr error) {
            std::string what = "internal error";
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            std::fprintf(stderr, "rotorfire-server: %s\n", what.c_str());
            SendError(res, 500, "the server failed: " + what);
        });
    // The library's own refusals (too large, unknown path, a bad request line) in JSON.
    server.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            // A body already set means a handler here answered, so it is left alone; only the
            // library's bare status responses are reworded.
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            std::string message = "HTTP status " + std::to_string(res.status);
            if (res.status == 400) message = "bad request";
            if (res.status == 404) message = "not found";
            if (res.status == 413) message = "the request's body is larger than the server takes";
            if (res.status == 414) message = "the request's address is too long";
            if (res.status == 431) message = "the request's headers are too large";
            SendError(res, res.status, message);
            return httplib::Server::HandlerResponse::Handled;
        }));

    server.Post("/api/flights", [&service](const httplib::Request& req, httplib::Response& res) {
        Upload(service, req, res);
    });
    MethodNotAllowed(server, "/api/flights", "POST");

    server.Get(R"(/api/flights/([^/]*))",
               [&service](const httplib::Request& req, httplib::Response& res) {
                   int64_t id = 0;
                   if (!ReadFlightId(req, res, id)) return;
                   const auto stored = service.store.Find(id);
                   if (!stored) return SendError(res, 404, "no flight " + std::to_string(id));
                   SendJson(res, 200, AnswerFor(service, *stored));
               });
    MethodNotAllowed(server, R"(/api/flights/([^/]*))", "GET");

    server.Get(R"(/api/flights/([^/]*)/demo)",
               [&service](const httplib::Request& req, httplib::Response& res) {
                   int64_t id = 0;
                   if (!ReadFlightId(req, res, id)) return;
                   const auto bytes = service.store.Demo(id);
                   if (!bytes) return SendError(res, 404, "no flight " + std::to_string(id));
                   // The bytes go out as a download named after the id, for example
                   // flight-42.demo.
                   res.set_header("Content-Disposition", "attachment; filename=\"flight-" +
                                                             std::to_string(id) + ".demo\"");
                   res.set_content(*bytes, "application/octet-stream");
               });
    MethodNotAllowed(server, R"(/api/flights/([^/]*)/demo)", "GET");

    server.Get("/api/leaderboard", [&service](const httplib::Request& req, httplib::Response& res) {
        BoardQuery query;
        if (!ReadBoardQuery(req, res, query)) return;
        json rows = json::array();
        // Ranks count 1, 2, 3 within the returned rows instead of coming from Rank, so each
        // query's list starts at 1.
        int64_t rank = 0;
        for (const StoredFlight& row : service.store.Board(query)) {
            json entry = FlightJson(row, std::nullopt);
            entry["rank"] = ++rank;
            rows.push_back(std::move(entry));
        }
        SendJson(res, 200, rows);
    });
    MethodNotAllowed(server, "/api/leaderboard", "GET");

    server.Get("/", [&service](const httplib::Request& req, httplib::Response& res) {
        BoardQuery query;
        if (!ReadBoardQuery(req, res, query)) return;
        // canWatch is true exactly when webDir is set, the same condition that mounts /watch
        // below.
        res.set_content(BoardPage(service.store.Board(query), query, DayText(TodayUtc()),
                                  !service.webDir.empty()),
                        "text/html; charset=utf-8");
    });
    MethodNotAllowed(server, "/", "GET");

    // /watch serves the browser build's files; .wasm files get application/wasm from the mapping
    // set above.
    if (!service.webDir.empty()) server.set_mount_point("/watch", service.webDir);
}
