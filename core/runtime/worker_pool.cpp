#include "core/runtime/worker_pool.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

namespace brevane::runtime {

namespace {

// The nice value of the calling thread (Linux keeps one per thread).
int ownNice()
{
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, 0);
    return errno == 0 ? nice : 0;
}

} // namespace

// Taken from the maker: a worker started by a post from another worker would otherwise
// start from that worker's lowered value and go lower still.
WorkerPool::WorkerPool(int maxWorkers, int niceness)
    : maxWorkers_(maxWorkers < 1 ? 1 : maxWorkers), workerNice_(ownNice() + niceness), lowered_(niceness > 0)
{
}

bool WorkerPool::post(Job job, Job onThrow)
{
    std::lock_guard lock(mutex_);
    tasks_.push_back({std::move(job), std::move(onThrow)});
    if (idle_ < static_cast<int>(tasks_.size()) && workers_ < maxWorkers_) {
        try {
            std::thread([this] { work(); }).detach();
            ++workers_;
        } catch (const std::system_error&) {
            if (workers_ == 0) { // nobody would ever run it
                tasks_.pop_back();
                return false;
            }
        }
    }
    ready_.notify_one();
    return true;
}

int WorkerPool::workersNow()
{
    std::lock_guard lock(mutex_);
    return workers_;
}

void WorkerPool::work()
{
    // Only ever lowers ours, so it cannot fail for rights.
    if (lowered_)
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), workerNice_);
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            ++idle_;
            ready_.wait(lock, [this] { return !tasks_.empty(); });
            --idle_;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // The one place where a job's exception is caught: it ends that job, not the worker.
        try {
            task.job();
        } catch (...) {
            if (task.onThrow) {
                try {
                    task.onThrow();
                } catch (...) {
                }
            }
        }
    }
}

} // namespace brevane::runtime
