#pragma once

#include <QObject>

#include <memory>
#include <mutex>

class QEvent;

namespace Feedback {

// Shared by a GUI-thread receiver and the background work that reports to it. The receiver
// calls release() from its destructor; the lock makes "still there?" and the post one
// step, so a post can never reach a receiver that is being destroyed.
class GuardedReceiver {
public:
    explicit GuardedReceiver(QObject* receiver) : receiver_(receiver) {}

    // Takes the event; posts it while the receiver exists, else drops it.
    void post(QEvent* event);
    void release();

private:
    std::mutex mutex_;
    QObject* receiver_;
};

} // namespace Feedback
