#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace brevane::runtime {

// A bounded set of worker threads fed from one queue. Threads are started as jobs wait
// and no idle one is free, up to `maxWorkers`; later jobs wait their turn. Workers are
// detached and never end, so a pool is never destroyed either (see Runtime).
class WorkerPool {
public:
    using Job = std::function<void()>;

    // Workers run `niceness` steps below the priority of the thread that made the pool.
    explicit WorkerPool(int maxWorkers, int niceness = 0);
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues `job`. A job that throws is ended there, at the worker's entry, and
    // `onThrow` (when given) is called in its place; the worker goes on. False when no
    // worker could be started and none runs: the job was not taken.
    bool post(Job job, Job onThrow = {});

    int maxWorkers() const { return maxWorkers_; }
    int workersNow(); // threads started so far, for tests

private:
    struct Task {
        Job job;
        Job onThrow;
    };
    void work();

    const int maxWorkers_;
    const int workerNice_; // the nice value workers take when lowered_
    const bool lowered_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Task> tasks_;
    int workers_ = 0;
    int idle_ = 0;
};

} // namespace brevane::runtime
