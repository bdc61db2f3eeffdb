#include "core/runtime/pending.h"
#include "core/runtime/runtime.h"
#include "core/runtime/worker_pool.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <functional>
#include <optional>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace brevane;
using namespace std::chrono_literals;

namespace {

// Jobs that hold their worker until opened; counts how many hold one at once.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int inside = 0;
    int most = 0;
    int passed = 0;

    void pass()
    {
        std::unique_lock lock(mutex);
        most = std::max(most, ++inside);
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
        --inside;
        ++passed;
        changed.notify_all();
    }
    bool waitFor(const std::function<bool()>& condition)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 30s, condition);
    }
    void release()
    {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
};

TEST(WorkerPool, RunsNoMoreJobsAtOnceThanItsBoundAndTheRestInTurn)
{
    auto& pool = *new runtime::WorkerPool(3); // never destroyed, as its workers never end
    Gate gate;
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(pool.post([&gate] { gate.pass(); }));
    ASSERT_TRUE(gate.waitFor([&] { return gate.inside == 3; }));
    EXPECT_EQ(pool.workersNow(), 3);
    gate.release();
    ASSERT_TRUE(gate.waitFor([&] { return gate.passed == 10; }));
    EXPECT_EQ(gate.most, 3);
    EXPECT_EQ(pool.workersNow(), 3);
}

// Background jobs must not take the processor from the thread that shows the window.
TEST(WorkerPool, WorkersRunBelowThePriorityOfTheProgram)
{
    errno = 0;
    const int own = ::getpriority(PRIO_PROCESS, 0);
    ASSERT_EQ(errno, 0);
    for (auto* pool : {&runtime::Runtime::get().work(), &runtime::Runtime::get().loads()}) {
        std::promise<int> seen;
        ASSERT_TRUE(pool->post([&seen] { seen.set_value(::getpriority(PRIO_PROCESS, 0)); }));
        EXPECT_GT(seen.get_future().get(), own);
    }
}

TEST(WorkerPool, AJobThatThrowsIsEndedByOnThrowAndTheWorkerGoesOn)
{
    auto& pool = *new runtime::WorkerPool(1);
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> seen;
    const auto note = [&](std::string what) {
        std::lock_guard lock(mutex);
        seen.push_back(std::move(what));
        changed.notify_all();
    };
    pool.post([] { throw std::runtime_error("broken"); }, [&] { note("onThrow"); });
    pool.post([] { throw 42; }); // without onThrow
    pool.post([&] { note("next job"); }, [&] { note("not called"); });
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, 30s, [&] { return seen.size() == 2; }));
    EXPECT_EQ(seen, (std::vector<std::string>{"onThrow", "next job"}));
}

// A walk waits for the values it fetched ahead. With every worker of the pool held, a
// value not begun yet is worked out by the thread that takes it instead of waiting.
TEST(Pending, TakenBeforeAWorkerBeganItRunsOnTheTaker)
{
    auto& shared = runtime::Runtime::get();
    Gate gate;
    for (int i = 0; i < runtime::Runtime::kWorkWorkers; ++i)
        shared.post([&gate] { gate.pass(); });
    ASSERT_TRUE(gate.waitFor([&] { return gate.inside == runtime::Runtime::kWorkWorkers; }));

    auto pending = runtime::Pending<std::thread::id>::start([] { return std::this_thread::get_id(); });
    EXPECT_EQ(pending.take(), std::this_thread::get_id());

    gate.release();
    ASSERT_TRUE(gate.waitFor([&] { return gate.passed == runtime::Runtime::kWorkWorkers; }));
    // Once workers are free again a value is worked out by one of them.
    auto pooled = runtime::Pending<int>::start([] { return 7; });
    EXPECT_EQ(pooled.take(), 7);
}

} // namespace
