// SPDX-License-Identifier: MIT
// A pool of worker threads, started once and kept for the life of the program, that runs one
// job at a time over a range of items: job(context, first, last) for slices of [0, count),
// each item in exactly one slice, each slice on exactly one thread. Between jobs the workers
// wait on a condition, so an idle program keeps no processor busy.
//
// A job is handed out from one thread (the program's), which may go on with other work while
// it runs and then wait for it, or help with it and wait. Whatever a job writes is seen by the
// thread that waited for it. A job touches only what its context gives it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

using PoolJob = void (*)(void* context, std::size_t first, std::size_t last);

class WorkerPool {
public:
    // starts that many workers (0 is allowed: the waiting thread then does every job itself)
    explicit WorkerPool(int workers);
    // waits for the job in hand, then ends the workers
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int workers() const { return static_cast<int>(threads_.size()); }
    // hands out a job over count items and returns at once; a job still in hand is waited for
    // first
    void start(std::size_t count, PoolJob job, void* context);
    // helps with the job in hand until every slice is taken, then waits until each is done;
    // returns at once when there is none
    void wait();
    // start, then wait: the job over count items, done when this returns
    void run(std::size_t count, PoolJob job, void* context);

    // run for a callable taking (first, last), without copying it
    template <typename Slice>
    void run_over(std::size_t count, Slice& slice)
    {
        run(count, [](void* context, std::size_t first, std::size_t last) { (*static_cast<Slice*>(context))(first, last); },
            &slice);
    }

private:
    void work();
    // takes slices of the job in hand and does them until none is left
    void take_slices();

    std::mutex mutex_;
    std::condition_variable job_posted_;    // the workers wait on it between jobs
    std::condition_variable job_finished_;  // the waiting thread waits on it
    // the job in hand; written under the mutex while no thread is at work on a job
    PoolJob job_ = nullptr;
    void* context_ = nullptr;
    std::size_t count_ = 0;
    std::size_t slice_ = 1;
    std::uint64_t generation_ = 0;  // counts the jobs handed out
    bool in_hand_ = false;          // a job was handed out and not yet waited for
    int at_work_ = 0;               // threads inside take_slices for the job in hand
    bool stopping_ = false;
    std::atomic<std::size_t> next_{0};  // the first item no thread has taken yet
    std::vector<std::thread> threads_;
};

// the workers for a pool on this machine: one fewer than the processors the program may run
// on, at least one
int default_worker_count();
