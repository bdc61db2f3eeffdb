/*
 * A counter guarded by one mutex, with a condition variable that waiters sleep on until the count
 * reaches zero.
 */
#include "core/common/outstanding_work.h"

namespace brevane::common {

void OutstandingWork::begin()
{
    const std::lock_guard lock(mutex_);
    ++count_;
}

void OutstandingWork::end()
{
    std::function<void()> callback;
    {
        const std::lock_guard lock(mutex_);
        if (--count_ > 0)
            return;
        // The callback is copied under the lock and run after the lock is released, so it may
        // itself call begin or onIdle without deadlocking.
        callback = onIdle_;
    }
    idle_.notify_all();
    if (callback)
        callback();
}

int OutstandingWork::count() const
{
    const std::lock_guard lock(mutex_);
    return count_;
}

bool OutstandingWork::waitUntilIdle(std::chrono::milliseconds limit) const
{
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, limit, [this] { return count_ == 0; });
}

void OutstandingWork::waitUntilIdle() const
{
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return count_ == 0; });
}

void OutstandingWork::onIdle(std::function<void()> callback)
{
    const std::lock_guard lock(mutex_);
    onIdle_ = std::move(callback);
}

} // namespace brevane::common
