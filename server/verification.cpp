/*
 * Replays uploaded demos in separate processes and records the verdicts in the flight store.
 * RunWorker spawns this program with --verify-worker and the replay limits, writes the demo to the
 * worker's standard input and reads one JSON answer from its standard output. Time-outs, fatal
 * signals and malformed answers become refusals. VerificationQueue holds the jobs and a count of
 * places shared with the upload handler: Reserve takes a place, and Release or a worker thread
 * gives it back once the verdict is stored. WaitFor lets one request wait for a single id to reach
 * that point.
 */
#include "server/verification.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "server/flight_json.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

int RemainingMs(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Clamped at 0, so poll after the deadline returns at once as a time-out instead of blocking
    // indefinitely on a negative timeout.
    return left > 0 ? static_cast<int>(left) : 0;
}

// Writes all of data before the deadline; false when the worker stopped reading.
bool WriteAll(int fd, const std::string& data, Clock::time_point deadline) {
    // The parent's end is non-blocking, so each write takes what fits and poll waits for room. It
    // returns false on a time-out, and on a write error or a zero-byte write.
    size_t written = 0;
    while (written < data.size()) {
        pollfd ready = {fd, POLLOUT, 0};
        if (poll(&ready, 1, RemainingMs(deadline)) <= 0) return false;
        const ssize_t n = write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

// Reads until end of file before the deadline, at most maxBytes.
bool ReadAll(int fd, std::string& out, size_t maxBytes, Clock::time_point deadline) {
    // Only end of file ends the answer, so it is complete once the worker closes its output or
    // exits. Passing maxBytes fails as soon as the text grows beyond it; RunWorker passes 64 KiB.
    char buffer[4096];
    for (;;) {
        pollfd ready = {fd, POLLIN, 0};
        if (poll(&ready, 1, RemainingMs(deadline)) <= 0) return false;
        const ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        out.append(buffer, static_cast<size_t>(n));
        if (out.size() > maxBytes) return false;
    }
}

WorkerAnswer Refused(std::string reason) {
    // The answer keeps verified false and an empty isolation string; only the reason is set.
    WorkerAnswer answer;
    answer.reason = std::move(reason);
    return answer;
}

}  // namespace

WorkerAnswer RunWorker(const WorkerLimits& limits, const std::string& demo) {
    int input[2], output[2];
    // O_CLOEXEC keeps these descriptors out of other spawned programs. The dup2 actions below give
    // the worker its own copies as standard input and output, and dup2 leaves those copies without
    // the flag.
    if (pipe2(input, O_CLOEXEC) != 0) return Refused("verification failed: no pipe");
    if (pipe2(output, O_CLOEXEC) != 0) {
        close(input[0]);
        close(input[1]);
        return Refused("verification failed: no pipe");
    }
    const std::string seconds = std::to_string(limits.seconds);
    const std::string memory = std::to_string(limits.memoryMb);
    const std::string frames = std::to_string(limits.replay.maxFrames);
    const std::string bytes = std::to_string(limits.replay.maxBytes);
    const char* argv[] = {limits.program.c_str(),
                          "--verify-worker",
                          "--verify-seconds",
                          seconds.c_str(),
                          "--verify-memory-mb",
                          memory.c_str(),
                          "--max-frames",
                          frames.c_str(),
                          "--max-demo-bytes",
                          bytes.c_str(),
                          nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    // The worker starts with no signal blocked and SIGPIPE as the default, whatever
    // the server set for itself.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, piped;
    sigemptyset(&none);
    sigemptyset(&piped);
    sigaddset(&piped, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &piped);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, limits.program.c_str(), &actions, &attributes,
                                    const_cast<char* const*>(argv), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes the ends it gave the child at once. Otherwise its own copy of output[1]
    // would keep the pipe open, and ReadAll would not see end of file until the deadline.
    close(input[0]);
    close(output[1]);
    if (spawned != 0) {
        close(input[1]);
        close(output[0]);
        return Refused(std::string("verification failed: cannot start the worker: ") +
                       std::strerror(spawned));
    }
    // A little more than the worker's own processor-time limit, for starting up.
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(limits.seconds + 2);
    // Only the parent's write end is made non-blocking, so WriteAll can stop at the deadline. With
    // verifySeconds 30, the deadline falls 32 s after the spawn and covers both the write and the
    // read.
    fcntl(input[1], F_SETFL, O_NONBLOCK);
    const bool sent = WriteAll(input[1], demo, deadline);
    // Closing the write end gives the worker end of file on its standard input after the demo.
    close(input[1]);
    std::string line;
    const bool read = sent && ReadAll(output[0], line, 64 * 1024, deadline);
    close(output[0]);
    // A worker that did not take its input or answer in time is killed first, so waitpid returns.
    // The wait is retried when a signal interrupts it.
    if (!read) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Any failed exchange is reported as over time. SIGXCPU, which the worker receives on passing
    // its processor-time limit, is reported the same way.
    if (!read || (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU)) {
        return Refused("replay took longer than the limit of " + std::to_string(limits.seconds) +
                       " s");
    }
    if (WIFSIGNALED(status)) {
        return Refused(std::string("replay failed: the worker died of signal ") +
                       std::to_string(WTERMSIG(status)));
    }
    // Parsing without exceptions: malformed text yields a discarded value instead of a throw.
    const nlohmann::json json = nlohmann::json::parse(line, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return Refused("replay failed: no answer");
    WorkerAnswer answer;
    // isolation is passed up whatever the verdict, so the queue can log it.
    answer.isolation = json.value("isolation", "");
    if (json.value("verified", false)) {
        // A verified answer must also carry a flight that VerifiedFromJson accepts; otherwise the
        // flight is refused.
        if (!VerifiedFromJson(json, answer.flight)) return Refused("replay failed: bad answer");
        answer.verified = true;
        return answer;
    }
    answer.reason = json.value("reason", "replay failed");
    return answer;
}

VerificationQueue::VerificationQueue(FlightStore& store, WorkerLimits limits, size_t capacity,
                                     int workers)
    : store_(store), limits_(std::move(limits)), capacity_(capacity) {
    // The worker threads start at once and block on jobsReady_ until Submit or Stop wakes them.
    for (int i = 0; i < workers; ++i)
        threads_.emplace_back([this] { Work(); });
}

VerificationQueue::~VerificationQueue() {
    Stop();
}

bool VerificationQueue::Reserve() {
    const std::lock_guard<std::mutex> lock(mutex_);
    // places_ counts flights that hold a place, from the reservation until their verdict is
    // stored. With capacity 1000, the 1001st reservation fails until a worker or Release frees a
    // place.
    if (places_ >= capacity_) return false;
    ++places_;
    return true;
}

void VerificationQueue::Release() {
    const std::lock_guard<std::mutex> lock(mutex_);
    --places_;
}

void VerificationQueue::Submit(int64_t id, std::string demo, bool watch) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // The watch entry is created under the same lock as the job, before any worker can take
        // it, so a replay that finishes at once still marks it done.
        if (watch) watched_[id] = false;
        jobs_.push_back({id, std::move(demo)});
    }
    jobsReady_.notify_one();
}

bool VerificationQueue::WaitFor(int64_t id, std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Returns true once a worker has marked id done, or at once when id is not watched. The entry
    // is erased either way, so a finish after a time-out finds nothing to mark.
    const bool done = jobsDone_.wait_for(lock, wait, [&] {
        const auto it = watched_.find(id);
        return it == watched_.end() || it->second;
    });
    watched_.erase(id);
    return done;
}

void VerificationQueue::Resume() {
    // Refills the free places with flights the store still has queued, for example after a
    // restart. Each flight still takes a place through Reserve, and the loop stops at the first
    // refusal, since uploads may have taken places in the meantime.
    size_t free = 0;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        free = capacity_ - places_;
    }
    for (auto& [id, demo] : store_.Queued(static_cast<int64_t>(free))) {
        if (!Reserve()) break;
        Submit(id, std::move(demo), false);
    }
}

void VerificationQueue::Stop() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // A second call, once the threads are joined, returns here.
        if (stopping_ && threads_.empty()) return;
        stopping_ = true;
    }
    jobsReady_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
    threads_.clear();
}

void VerificationQueue::Work() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            jobsReady_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            // stopping_ is checked before a job is taken, so jobs still waiting when Stop is
            // called are not replayed.
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // The replay runs without the lock held, so Submit, WaitFor and the other workers proceed
        // in the meantime.
        const WorkerAnswer answer = RunWorker(limits_, job.demo);
        try {
            if (answer.verified) {
                store_.MarkVerified(job.id, answer.flight);
            } else {
                store_.MarkRefused(job.id, answer.reason);
            }
        } catch (const SqlError& error) {
            // The flight stays queued in the database and is replayed at the next start.
            std::fprintf(stderr, "rotorfire-server: flight %lld: %s\n",
                         static_cast<long long>(job.id), error.what());
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            // The place is freed and the watcher marked only after the verdict is stored, or after
            // storing it failed. A woken WaitFor's caller therefore reads the final status through
            // Find.
            --places_;
            const auto it = watched_.find(job.id);
            if (it != watched_.end()) it->second = true;
            // Only the first non-empty isolation description is logged, once for the whole queue.
            if (!isolationSaid_ && !answer.isolation.empty()) {
                isolationSaid_ = true;
                std::fprintf(stderr, "rotorfire-server: verification workers run with %s\n",
                             answer.isolation.c_str());
            }
        }
        jobsDone_.notify_all();
    }
}
