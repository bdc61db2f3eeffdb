#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace brevane::core {

// A value worked out on a detached thread of its own. Whoever started it may take the
// value once, or drop it: the thread then finishes alone and its result goes with it.
// The work must not throw and must hold, by shared pointer, everything it touches.
template <class T> class Pending {
public:
    template <class Work> static Pending start(Work work)
    {
        Pending pending;
        auto state = std::make_shared<State>();
        pending.state_ = state;
        auto run = [state, job = std::make_shared<Work>(std::move(work))] {
            T value = (*job)();
            std::lock_guard lock(state->mutex);
            state->value = std::move(value);
            state->done.notify_all();
        };
        try {
            std::thread(run).detach();
        } catch (const std::system_error&) {
            run(); // no thread to be had: work it out here
        }
        return pending;
    }

    bool valid() const { return state_ != nullptr; }

    T take()
    {
        std::unique_lock lock(state_->mutex);
        state_->done.wait(lock, [this] { return state_->value.has_value(); });
        T value = std::move(*state_->value);
        lock.unlock();
        state_.reset();
        return value;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<T> value;
    };
    std::shared_ptr<State> state_;
};

} // namespace brevane::core
