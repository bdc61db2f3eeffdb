#pragma once

#include "core/feeds/notification/notification.h"
#include "ui/feedback/guardedreceiver.h"

#include <QEvent>

#include <memory>

namespace Feedback {

// Carries a fetched notification feed to the notification service.
class NotificationEvent : public QEvent {
public:
    static constexpr QEvent::Type eventType = static_cast<QEvent::Type>(QEvent::User + 4);

    explicit NotificationEvent(std::shared_ptr<brevane::appnotification::notification> feed)
        : QEvent(eventType), feed(std::move(feed))
    {
    }

    const std::shared_ptr<brevane::appnotification::notification> feed;
};

// The check handler: posts a fetched feed to the service while it still exists; a failed
// fetch posts nothing.
class NotificationFunctor {
public:
    explicit NotificationFunctor(std::shared_ptr<GuardedReceiver> receiver) : receiver(std::move(receiver)) {}

    void operator()(bool success, std::shared_ptr<brevane::appnotification::notification> feed) const
    {
        if (success && feed)
            receiver->post(new NotificationEvent(std::move(feed)));
    }

private:
    std::shared_ptr<GuardedReceiver> receiver;
};

} // namespace Feedback
