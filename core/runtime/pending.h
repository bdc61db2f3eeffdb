#pragma once

#include "core/runtime/runtime.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace brevane::runtime {

// A value worked out on the runtime's work pool. Whoever started it may take the value
// once, or drop it: the job then finishes alone and its result goes with it. A job no
// worker has begun when it is taken runs on the taking thread instead, so a walk never
// waits for a queue that its own fetches stand in. The work must hold, by shared
// pointer, everything it touches.
template <class T> class Pending {
public:
    template <class Work> static Pending start(Work work)
    {
        Pending pending;
        auto state = std::make_shared<State>();
        state->work = [state = state.get(), work = std::move(work)]() mutable { state->finish(work()); };
        pending.state_ = state;
        // The job keeps the state alive; the state does not keep itself.
        if (!runtime::Runtime::get().post([state] { state->runOnce(); }, [state] { state->abandon(); }))
            state->runOnce(); // no worker to be had: work it out here
        return pending;
    }

    bool valid() const { return state_ != nullptr; }

    // The value; nullopt only when the work threw.
    std::optional<T> take()
    {
        state_->runOnce();
        std::unique_lock lock(state_->mutex);
        state_->done.wait(lock, [this] { return state_->ended; });
        std::optional<T> value = std::move(state_->value);
        lock.unlock();
        state_.reset();
        return value;
    }

private:
    struct State {
        std::atomic<bool> claimed{false};
        std::function<void()> work;
        std::mutex mutex;
        std::condition_variable done;
        std::optional<T> value;
        bool ended = false;

        void runOnce()
        {
            if (claimed.exchange(true))
                return;
            work(); // a throw goes to the worker's entry, or the taker's caller
            work = nullptr;
        }
        void finish(T result)
        {
            std::lock_guard lock(mutex);
            value = std::move(result);
            ended = true;
            done.notify_all();
        }
        void abandon()
        {
            std::lock_guard lock(mutex);
            ended = true;
            done.notify_all();
        }
    };
    std::shared_ptr<State> state_;
};

} // namespace brevane::runtime
