/*
 * Sends a flight's demo bytes to a score server in two ways. SubmitFlight blocks, and the --submit
 * command uses it through SubmitDemo. The summary instead uses a background sender: StartSending
 * runs SubmitFlight on one worker thread and SendingDone polls for the answer. The worker and the
 * poller share one Background record, whose answered flag and answer are guarded by its mutex. A
 * new StartSending waits for the previous worker by joining it.
 */
#include "frontend/submit.h"

#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "frontend/flight_log_commands.h"
#include "frontend/http_post.h"
#include "frontend/server_answer.h"
#include "platform/file_bytes.h"
#include "platform/system.h"
#include "settings/settings_store.h"

SubmitAnswer SubmitFlight(const std::string& serverUrl, const std::string& name,
                          const std::string& demo) {
    // The base loses its trailing slashes for the request, while the player's messages quote
    // serverUrl as given.
    return ReadSubmitAnswer(serverUrl, HttpPost(ServerBase(serverUrl), FlightsTarget(name), demo,
                                                "application/octet-stream", kSubmitTimeoutSeconds));
}

namespace {

// The one upload in flight from the summary, and its answer once it came.
struct Background {
    std::mutex lock;
    std::thread worker;
    bool answered = false;
    SubmitAnswer answer;
};
Background& TheBackground() {
    // Never deleted, so no destructor runs at exit. Destroying a std::thread that is still
    // joinable would call std::terminate.
    static Background* background = new Background;  // outlives the program's end
    return *background;
}

void StartSending(const std::string& serverUrl, const std::string& name, std::string demo) {
    Background& b = TheBackground();
    // Assigning to a joinable std::thread calls std::terminate, so the previous upload is waited
    // for first.
    if (b.worker.joinable()) b.worker.join();
    b.answered = false;
    // The lambda holds copies of the server and name and takes the demo by move, so the caller's
    // strings may go away.
    b.worker = std::thread([serverUrl, name, demo = std::move(demo)] {
        SubmitAnswer answer = SubmitFlight(serverUrl, name, demo);
        Background& background = TheBackground();
        const std::lock_guard<std::mutex> guard(background.lock);
        background.answer = std::move(answer);
        background.answered = true;
    });
}

// The answer once it came, for the terminal and the picture.
bool SendingDone(std::string& first, std::string& second, std::string& whole) {
    Background& b = TheBackground();
    {
        const std::lock_guard<std::mutex> guard(b.lock);
        // The flag is read under the lock. Once it is set, the worker has stored its answer, and
        // the join after the lock is released is short.
        if (!b.answered) return false;
    }
    b.worker.join();
    // Read without the lock: after the join no other thread touches the record.
    whole = b.answer.line;
    ShortLines(b.answer, first, second);
    return true;
}

}  // namespace

FlightSender BackgroundSender() {
    return {.start = StartSending, .done = SendingDone};
}

namespace {

// --submit's word as a logged flight's id: digits only, and no file of that name.
bool FlightIdIn(const std::string& word, int64_t& id) {
    // A file of the same name wins over an id. 18 digits at most keep id * 10 within int64_t.
    if (word.empty() || word.size() > 18 || os::Exists(word)) return false;
    id = 0;
    for (const char c : word) {
        if (c < '0' || c > '9') return false;
        id = id * 10 + (c - '0');
    }
    // "0" or "000" is not an id.
    return id > 0;
}

}  // namespace

int SubmitDemo(const Options& options) {
    // The server and the name: the command line's, else the settings'.
    LoadStoredSettings(options.configPath);
    // The command line's server and name win over the stored settings.
    const std::string& serverUrl =
        options.serverUrl.empty() ? StoredSettings().serverUrl : options.serverUrl;
    const std::string& name =
        options.playerName.empty() ? StoredSettings().playerName : options.playerName;
    if (serverUrl.empty()) {
        std::fprintf(stderr,
                     "rotorfire: --submit needs a score server: --server URL, or url in the "
                     "settings' [server]\n");
        return 2;
    }
    if (name.empty()) {
        std::fprintf(stderr,
                     "rotorfire: --submit needs a name for the board: --name NAME, or name in "
                     "the settings' [server]\n");
        return 2;
    }
    std::vector<uint8_t> bytes;
    std::string error;
    int64_t id = 0;
    if (FlightIdIn(options.submitPath, id)) {
        // A failed lookup exits with 2; no message is printed here.
        if (!LoggedFlightDemo(id, bytes)) return 2;
    } else if (!ReadFileBytes(options.submitPath, size_t{4} << 20, bytes, error)) {
        std::fprintf(stderr, "rotorfire: %s: %s\n", options.submitPath.c_str(), error.c_str());
        return 2;
    }
    const SubmitAnswer answer =
        SubmitFlight(serverUrl, name, std::string(bytes.begin(), bytes.end()));
    switch (answer.outcome) {
        case SubmitAnswer::Outcome::kUnreachable:
            std::fprintf(stderr, "rotorfire: %s\n", answer.line.c_str());
            return 1;
        case SubmitAnswer::Outcome::kRefused:
            std::fprintf(stderr, "rotorfire: %s: %s\n", options.submitPath.c_str(),
                         answer.line.c_str());
            return 3;
        // Verified, known and queued all print to stdout and exit 0.
        default:
            std::printf("rotorfire: %s\n", answer.line.c_str());
            return 0;
    }
}
