/*
 * Limits the transfers open at once for each host key to kMaxPerHost; the rest wait as callbacks,
 * run in arrival order. acquire either counts the transfer and runs its callback at once or parks
 * the callback. release hands the slot straight to the oldest waiter without lowering the count,
 * and erases the host entry once its count falls to zero. acquireBlocking wraps acquire with a
 * condition variable for callers that wait on their own thread.
 */
#include "http/transfer_slots.h"

#include "http/url.h"

#include <condition_variable>
#include <memory>

namespace brevane::http {

TransferSlots& TransferSlots::instance()
{
    static auto* slots = new TransferSlots; // outlives detached threads at process exit
    return *slots;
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
    // begin runs outside the lock, so it may itself call acquire or release on this object without
    // deadlocking.
    begin();
}

void TransferSlots::acquireBlocking(const std::string& host)
{
    struct Wait {
        std::mutex mutex;
        std::condition_variable granted;
        bool done = false;
    };
    auto wait = std::make_shared<Wait>(); // the granting thread may still touch it after we go on
    acquire(host, [wait] {
        std::lock_guard lock(wait->mutex);
        wait->done = true;
        wait->granted.notify_all();
    });
    std::unique_lock lock(wait->mutex);
    // The predicate covers spurious wakeups and a grant that arrives before the wait starts.
    wait->granted.wait(lock, [&] { return wait->done; });
}

void TransferSlots::release(const std::string& host)
{
    std::function<void()> next;
    {
        std::lock_guard lock(mutex_);
        auto it = hosts_.find(host);
        // Releasing a host that has no entry does nothing.
        if (it == hosts_.end())
            return;
        Host& state = it->second;
        if (state.waiting.empty()) {
            if (--state.open == 0)
                hosts_.erase(it);
            return;
        }
        next = std::move(state.waiting.front()); // the slot passes on
        state.waiting.pop_front();
    }
    // The waiter's callback runs on the releasing thread, outside the lock.
    next();
}

int TransferSlots::openNow(const std::string& host)
{
    std::lock_guard lock(mutex_);
    auto it = hosts_.find(host);
    return it == hosts_.end() ? 0 : it->second.open;
}

// Keys by host and effective port, so host a.test with port 8080 gives "a.test:8080".
std::string slotKey(const Url& url) { return url.host + ":" + std::to_string(url.effectivePort()); }

} // namespace brevane::http
