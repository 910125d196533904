// Verification: a bounded queue of uploaded flights and the threads that replay each
// one in a worker process of its own (rotorfire-server --verify-worker), with a time
// limit, a memory limit and no network, and store what it proved.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "replay/verify_flight.h"
#include "server/flight_store.h"

struct WorkerLimits {
    std::string program;     // the server's own executable
    int32_t seconds = 30;    // wall clock and processor time of one replay
    int32_t memoryMb = 256;  // address space of the worker
    ReplayLimits replay;
};

// What became of one replay in its worker.
struct WorkerAnswer {
    bool verified = false;
    VerifiedFlight flight = {};
    std::string reason;     // when refused
    std::string isolation;  // how the worker was cut off from the network
};

// Runs one worker process on the demo and reads its answer. A worker that overruns
// its time, dies or answers nonsense is a refusal with a reason.
WorkerAnswer RunWorker(const WorkerLimits& limits, const std::string& demo);

class VerificationQueue {
public:
    VerificationQueue(FlightStore& store, WorkerLimits limits, size_t capacity, int workers);
    ~VerificationQueue();

    // Takes a place in the queue for an upload; false when the queue is full.
    bool Reserve();
    // Gives back a place taken by Reserve (the upload was a duplicate, or failed).
    void Release();
    // Queues a stored flight in the place taken by Reserve. With watch, WaitFor can
    // then wait for it.
    void Submit(int64_t id, std::string demo, bool watch);
    // Waits at most `wait` for a watched flight's replay; true when it is done.
    bool WaitFor(int64_t id, std::chrono::milliseconds wait);
    // Queues the flights a previous run left waiting (at start), as places allow.
    void Resume();
    // Finishes the replays in progress and stops; what is still queued stays queued
    // in the database for the next start.
    void Stop();

    size_t Capacity() const { return capacity_; }

private:
    struct Job {
        int64_t id;
        std::string demo;
    };
    void Work();

    FlightStore& store_;
    WorkerLimits limits_;
    size_t capacity_;
    std::mutex mutex_;
    std::condition_variable jobsReady_;
    std::condition_variable jobsDone_;
    std::deque<Job> jobs_;
    size_t places_ = 0;                // reserved or queued
    std::map<int64_t, bool> watched_;  // id -> done
    bool stopping_ = false;
    bool isolationSaid_ = false;
    std::vector<std::thread> threads_;
};

// The worker's side: reads a demo on standard input, cuts itself off, replays it and
// writes one line of JSON. The program's exit status: 0.
int RunVerifyWorker(const WorkerLimits& limits);
