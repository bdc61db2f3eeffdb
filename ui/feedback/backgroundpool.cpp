#include "ui/feedback/backgroundpool.h"

#include "core/common/outstanding_work.h"
#include "core/runtime/runtime.h"

#include <memory>

namespace brevane::feedback {
namespace {

// Tasks posted and not yet over, so that a caller can await the requests it caused.
// Never destroyed: a task may end after the application object is gone.
brevane::common::OutstandingWork& outstanding()
{
    static auto* const tasks = new brevane::common::OutstandingWork;
    return *tasks;
}

// Counts the task as over once it and what it holds are gone, however it ended.
struct CountedTask {
    std::function<void()> task;
    ~CountedTask()
    {
        task = nullptr;
        outstanding().end();
    }
};

} // namespace

// The runtime's std threads rather than a QThreadPool: its hand-over of a task goes
// through Qt's futex-based QMutex, which ThreadSanitizer cannot see, so every task would
// be reported as a race.
void runInBackground(std::function<void()> task)
{
    outstanding().begin();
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
    return outstanding().waitUntilIdle(limit);
}

} // namespace brevane::feedback
