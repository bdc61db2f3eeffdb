/*
 * Implements GuardedTarget's locked post and close, plus a process-wide count of dropped posts.
 * post holds the lock while it tests the receiver and calls postEvent. close clears the receiver
 * under the same lock, so no post can interleave with it.
 */
#include "ui/toolkit/guardedpost.h"

#include <QCoreApplication>

#include <atomic>

namespace brevane::toolkit {

namespace {
// Shared by every target and atomic, because posts come from any thread.
std::atomic<std::uint64_t> dropped{0};
} // namespace

std::shared_ptr<GuardedTarget> GuardedTarget::create(QObject* receiver)
{
    return std::make_shared<GuardedTarget>(receiver);
}

bool GuardedTarget::post(QEvent* event)
{
    // The event is owned here, so it is deleted on the drop path when the function returns.
    std::unique_ptr<QEvent> owned(event);
    {
        std::lock_guard lock(mutex_);
        if (receiver_) {
            QCoreApplication::postEvent(receiver_, owned.release());
            return true;
        }
    }
    // The drop is counted after the lock is released, since the atomic needs no lock.
    ++dropped;
    return false;
}

void GuardedTarget::close()
{
    std::lock_guard lock(mutex_);
    receiver_ = nullptr;
}

std::uint64_t GuardedTarget::droppedPosts()
{
    // The count only grows, so a caller can compare it before and after awaiting a late answer.
    return dropped.load();
}

} // namespace brevane::toolkit
