// SPDX-License-Identifier: MIT
// The worker pool. A job is done when every slice has been taken and no thread is still at
// work on one; the thread that ends the last one says so under the mutex, so the waiting
// thread sees everything the job wrote.
#include "sim/worker_pool.h"

#include <algorithm>

#ifdef __linux__
#include <sched.h>
#endif

namespace {

// Slices small enough that a thread held up by the machine's other work leaves little for
// the rest to wait on, large enough that taking one costs nothing beside it.
constexpr std::size_t slices_per_thread = 4;
constexpr std::size_t largest_slice = 4096;  // items

}  // namespace

WorkerPool::WorkerPool(int workers)
{
    threads_.reserve(static_cast<std::size_t>(std::max(0, workers)));
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool()
{
    wait();
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    job_posted_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void WorkerPool::start(std::size_t count, PoolJob job, void* context)
{
    wait();
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        job_ = job;
        context_ = context;
        count_ = count;
        const std::size_t threads = threads_.size() + 1;
        slice_ = std::clamp<std::size_t>(count / (threads * slices_per_thread), 1, largest_slice);
        next_.store(0);
        ++generation_;
        in_hand_ = true;
    }
    job_posted_.notify_all();
}

void WorkerPool::wait()
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (!in_hand_) return;
    ++at_work_;
    lock.unlock();
    take_slices();
    lock.lock();
    --at_work_;
    job_finished_.wait(lock, [this] { return at_work_ == 0 && next_.load() >= count_; });
    in_hand_ = false;
}

void WorkerPool::run(std::size_t count, PoolJob job, void* context)
{
    start(count, job, context);
    wait();
}

void WorkerPool::take_slices()
{
    for (;;) {
        const std::size_t first = next_.fetch_add(slice_);
        if (first >= count_) return;
        job_(context_, first, std::min(first + slice_, count_));
    }
}

void WorkerPool::work()
{
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        job_posted_.wait(lock, [&] { return stopping_ || (in_hand_ && generation_ != seen); });
        if (stopping_) return;
        seen = generation_;
        ++at_work_;
        lock.unlock();
        take_slices();
        lock.lock();
        if (--at_work_ == 0 && next_.load() >= count_) job_finished_.notify_all();
    }
}

int default_worker_count()
{
    unsigned processors = std::thread::hardware_concurrency();
#ifdef __linux__
    // A program held to some of the processors (taskset, a container's CPU set) gets only
    // those; more workers than that would only take turns on them.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        const auto count = static_cast<unsigned>(CPU_COUNT(&allowed));
        if (count > 0 && (processors == 0 || count < processors)) processors = count;
    }
#endif
    return processors > 2 ? static_cast<int>(processors) - 1 : 1;
}
