/*
 * Counts the open connections per host and queues the callbacks that wait for one. acquire runs
 * begin at once or queues it. release hands a freed slot straight to the first waiter without
 * lowering the count. A host's entry is erased when its count drops to zero. acquireBlocking
 * builds a blocking wait on top of acquire.
 */
#include "core/runtime/transfer_slots.h"

#include "core/runtime/runtime.h"

#include <chrono>
#include <condition_variable>
#include <memory>

namespace brevane::runtime {

TransferSlots& TransferSlots::instance()
{
    return Runtime::get().transferSlots();
}

void TransferSlots::acquire(const std::string& host, std::function<void()> begin)
{
    {
        std::lock_guard lock(mutex_);
        Host& state = hosts_[host];
        if (state.open >= kMaxPerHost) {
            state.waiting.push_back(std::move(begin));
            return;
        }
        ++state.open;
    }
    // begin runs outside the lock, so it may call back into the slots.
    begin();
}

bool TransferSlots::acquireBlocking(const std::string& host, const std::function<bool()>& stopped)
{
    struct Wait {
        std::mutex mutex;
        std::condition_variable granted;
        bool done = false;
        bool abandoned = false;
    };
    // When the waiter has given up, the granted callback releases the slot itself.
    auto wait = std::make_shared<Wait>(); // the granting thread may still touch it after we go on
    acquire(host, [wait, host] {
        {
            std::lock_guard lock(wait->mutex);
            wait->done = true;
            if (!wait->abandoned) {
                wait->granted.notify_all();
                return;
            }
        }
        TransferSlots::instance().release(host); // nobody waits for it any more
    });
    std::unique_lock lock(wait->mutex);
    while (!wait->done) {
        // With no stop check given, the wait lasts until the slot is granted, with no polling.
        if (!stopped) {
            wait->granted.wait(lock, [&] { return wait->done; });
            break;
        }
        // Wakes every 50 ms to ask stopped.
        if (wait->granted.wait_for(lock, std::chrono::milliseconds(50), [&] { return wait->done; }))
            break;
        // stopped is called without the lock held, so it may block or take other locks.
        lock.unlock();
        const bool stop = stopped();
        lock.lock();
        // If the slot was granted while stopped was asked, it is kept and the call returns true.
        if (stop && !wait->done) {
            wait->abandoned = true;
            return false;
        }
    }
    return true;
}

void TransferSlots::release(const std::string& host)
{
    std::function<void()> next;
    {
        std::lock_guard lock(mutex_);
        auto it = hosts_.find(host);
        // Releasing a host with no entry does nothing.
        if (it == hosts_.end())
            return;
        Host& state = it->second;
        if (state.waiting.empty()) {
            if (--state.open == 0)
                hosts_.erase(it);
            return;
        }
        // open stays the same here, because the slot passes to the waiter rather than being freed.
        next = std::move(state.waiting.front()); // the slot passes on
        state.waiting.pop_front();
    }
    // The waiter's begin runs on this releasing thread, outside the lock.
    next();
}

int TransferSlots::openNow(const std::string& host)
{
    std::lock_guard lock(mutex_);
    auto it = hosts_.find(host);
    return it == hosts_.end() ? 0 : it->second.open;
}

} // namespace brevane::runtime
