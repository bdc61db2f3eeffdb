#include "http/transfer_slots.h"

namespace brevane::http {

TransferSlots& TransferSlots::instance()
{
    static auto* slots = new TransferSlots; // outlives detached threads at process exit
    return *slots;
}

void TransferSlots::acquire(std::function<void()> begin)
{
    {
        std::lock_guard lock(mutex_);
        if (open_ >= kMaxOpen) {
            waiting_.push_back(std::move(begin));
            return;
        }
        ++open_;
    }
    begin();
}

void TransferSlots::release()
{
    std::function<void()> next;
    {
        std::lock_guard lock(mutex_);
        if (waiting_.empty()) {
            --open_;
            return;
        }
        next = std::move(waiting_.front()); // the slot passes on
        waiting_.pop_front();
    }
    next();
}

} // namespace brevane::http
