#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace brevane::common {

// Work begun and not yet ended, and a way to learn when none is left: by waiting, or by
// a callback called as the last piece ends. Safe from any thread.
class OutstandingWork {
public:
    void begin();
    // Called when the count drops to zero, on the ending thread with no lock held.
    void end();
    int count() const;
    bool idle() const { return count() == 0; }
    // True once nothing is outstanding, false when the time ran out first.
    bool waitUntilIdle(std::chrono::milliseconds limit) const;
    void waitUntilIdle() const;
    // Replaces the callback; it is called for every end that leaves nothing outstanding.
    void onIdle(std::function<void()> callback);

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable idle_;
    int count_ = 0;
    std::function<void()> onIdle_;
};

// Ends one piece of work when it goes, however the scope is left.
class WorkScope {
public:
    explicit WorkScope(OutstandingWork& work) : work_(&work) { work_->begin(); }
    ~WorkScope() { work_->end(); }
    WorkScope(const WorkScope&) = delete;
    WorkScope& operator=(const WorkScope&) = delete;

private:
    OutstandingWork* work_;
};

} // namespace brevane::common
