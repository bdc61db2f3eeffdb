#pragma once

#include "core/runtime/transfer_slots.h"
#include "core/runtime/worker_pool.h"

#include <boost/asio/io_context.hpp>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <typeindex>

namespace brevane::runtime {

// Owns every thread the core runs on, and the state those threads share for the whole
// process. Nothing else in the core starts a thread: work is asked for with post()
// (or a Pending on it), user loads with postLoad(), transfers go to io().
//
// Two bounded pools, so that a full one cannot deadlock: loads() runs user loads,
// which block for as long as their walk and may wait for jobs of work(); work() runs
// everything else, jobs that may block on the network or the disk but never wait for
// another pooled job. A Pending taken before a worker picked it up runs on the taker.
//
// Made on first use and never destroyed: detached workers and the I/O thread may still
// run while the process exits.
class Runtime {
public:
    static constexpr int kLoadWorkers = 24;
    static constexpr int kWorkWorkers = 32;

    static Runtime& get();

    // The I/O context and the one thread that runs it: every photo transfer and its
    // handlers, which must never block.
    std::shared_ptr<boost::asio::io_context> io() const { return io_; }
    TransferSlots& transferSlots() { return slots_; }

    WorkerPool& loads() { return loads_; }
    // Starts a thread of its own for a loop that serves the whole process (the HTTP
    // engine's); like the I/O thread it is never joined.
    void startService(std::function<void()> loop);
    WorkerPool& work() { return work_; }
    bool post(WorkerPool::Job job, WorkerPool::Job onThrow = {})
    {
        return work_.post(std::move(job), std::move(onThrow));
    }
    bool postLoad(WorkerPool::Job job, WorkerPool::Job onThrow = {})
    {
        return loads_.post(std::move(job), std::move(onThrow));
    }

    // The one instance of T the process keeps while its threads run (the store saver,
    // the running downloads, ...), made on first use and never destroyed.
    template <class T> T& shared()
    {
        std::lock_guard lock(sharedMutex_);
        void*& slot = shared_[std::type_index(typeid(T))];
        if (!slot)
            slot = new T;
        return *static_cast<T*>(slot);
    }

private:
    Runtime();
    void runIo();

    std::shared_ptr<boost::asio::io_context> io_;
    TransferSlots slots_;
    // Below the GUI thread: a start sets dozens of them checking files at once, and on a
    // machine of two cores the window would otherwise wait its turn behind all of them.
    static constexpr int kWorkerNiceness = 10;
    WorkerPool loads_{kLoadWorkers, kWorkerNiceness};
    WorkerPool work_{kWorkWorkers, kWorkerNiceness};
    std::recursive_mutex sharedMutex_; // a T may ask for another while it is made
    std::map<std::type_index, void*> shared_;
};

} // namespace brevane::runtime
