#include "ui/feedback/backgroundpool.h"

#include "core/runtime/runtime.h"

namespace Feedback {

// The runtime's std threads rather than a QThreadPool: its hand-over of a task goes
// through Qt's futex-based QMutex, which ThreadSanitizer cannot see, so every task would
// be reported as a race.
void runInBackground(std::function<void()> task)
{
    // With no worker to be had the request is dropped, as a failed one would be.
    brevane::runtime::Runtime::get().post(std::move(task));
}

} // namespace Feedback
