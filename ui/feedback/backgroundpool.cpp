#include "ui/feedback/backgroundpool.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace Feedback {

namespace {

constexpr int maxWorkers = 4;

// A few detached threads of our own rather than a QThreadPool: its hand-over of a task goes
// through Qt's futex-based QMutex, which ThreadSanitizer cannot see, so every task would be
// reported as a race. Never destroyed: the workers wait on it until the process ends.
struct TaskQueue {
    std::mutex mutex;
    std::condition_variable ready;
    std::condition_variable settled;
    std::deque<std::function<void()>> tasks;
    int workers = 0;
    int idle = 0;
    int running = 0;
};

TaskQueue& taskQueue()
{
    static auto* const queue = new TaskQueue;
    return *queue;
}

void work(TaskQueue& queue)
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(queue.mutex);
            ++queue.idle;
            queue.ready.wait(lock, [&queue] { return !queue.tasks.empty(); });
            --queue.idle;
            task = std::move(queue.tasks.front());
            queue.tasks.pop_front();
            ++queue.running;
        }
        task();
        task = nullptr; // what it holds goes before it counts as done
        std::lock_guard lock(queue.mutex);
        --queue.running;
        queue.settled.notify_all();
    }
}

} // namespace

void runInBackground(std::function<void()> task)
{
    TaskQueue& queue = taskQueue();
    std::lock_guard lock(queue.mutex);
    queue.tasks.push_back(std::move(task));
    if (queue.idle < static_cast<int>(queue.tasks.size()) && queue.workers < maxWorkers) {
        ++queue.workers;
        std::thread(work, std::ref(queue)).detach();
    }
    queue.ready.notify_one();
}

bool waitForBackgroundTasks(std::chrono::milliseconds limit)
{
    TaskQueue& queue = taskQueue();
    std::unique_lock lock(queue.mutex);
    return queue.settled.wait_for(lock, limit, [&queue] { return queue.tasks.empty() && queue.running == 0; });
}

} // namespace Feedback
