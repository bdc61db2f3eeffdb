/*
 * Posts events to a receiver only until release() is called; one lock covers both the check and
 * the post.
 */
#include "ui/feedback/guardedreceiver.h"

#include <QCoreApplication>
#include <QEvent>

namespace Feedback {

void GuardedReceiver::post(QEvent* event)
{
    // The event is owned at once, so a dropped event is deleted when post returns.
    std::unique_ptr<QEvent> owned(event);
    std::lock_guard lock(mutex_);
    if (receiver_)
        QCoreApplication::postEvent(receiver_, owned.release());
}

void GuardedReceiver::release()
{
    std::lock_guard lock(mutex_);
    receiver_ = nullptr;
}

} // namespace Feedback
