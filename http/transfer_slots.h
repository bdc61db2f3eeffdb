#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace brevane::http {

// Bounds the transfers open at once; the rest wait in the order they came.
class TransferSlots {
public:
    static constexpr int kMaxOpen = 6;
    static TransferSlots& instance(); // process-wide, never destroyed

    // Runs `begin` now when a slot is free, else when one is released.
    void acquire(std::function<void()> begin);
    void release();

private:
    std::mutex mutex_;
    int open_ = 0;
    std::deque<std::function<void()>> waiting_;
};

// Holds one slot and gives it back when destroyed.
class SlotToken {
public:
    SlotToken() = default;
    ~SlotToken()
    {
        if (held_)
            TransferSlots::instance().release();
    }
    SlotToken(const SlotToken&) = delete;
    SlotToken& operator=(const SlotToken&) = delete;
    void take() { held_ = true; }

private:
    bool held_ = false;
};

} // namespace brevane::http
