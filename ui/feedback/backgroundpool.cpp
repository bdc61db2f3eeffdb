#include "ui/feedback/backgroundpool.h"

#include "core/runtime/runtime.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace Feedback {
namespace {

// Tasks posted and not yet over, so that a caller can await the requests it caused.
// Never destroyed: a task may end after the application object is gone.
struct Outstanding {
    std::mutex mutex;
    std::condition_variable settled;
    int count = 0;
};

Outstanding& outstanding()
{
    static auto* const tasks = new Outstanding;
    return *tasks;
}

void settle()
{
    Outstanding& tasks = outstanding();
    std::lock_guard lock(tasks.mutex);
    --tasks.count;
    tasks.settled.notify_all();
}

// Counts the task as over once it and what it holds are gone, however it ended.
struct CountedTask {
    std::function<void()> task;
    ~CountedTask()
    {
        task = nullptr;
        settle();
    }
};

} // namespace

// The runtime's std threads rather than a QThreadPool: its hand-over of a task goes
// through Qt's futex-based QMutex, which ThreadSanitizer cannot see, so every task would
// be reported as a race.
void runInBackground(std::function<void()> task)
{
    {
        Outstanding& tasks = outstanding();
        std::lock_guard lock(tasks.mutex);
        ++tasks.count;
    }
    auto counted = std::make_shared<CountedTask>();
    counted->task = std::move(task);
    // With no worker to be had the request is dropped, as a failed one would be.
    brevane::runtime::Runtime::get().post([counted = std::move(counted)]() mutable {
        counted->task();
        counted.reset();
    });
}

bool waitForBackgroundTasks(std::chrono::milliseconds limit)
{
    Outstanding& tasks = outstanding();
    std::unique_lock lock(tasks.mutex);
    return tasks.settled.wait_for(lock, limit, [&tasks] { return tasks.count == 0; });
}

} // namespace Feedback
