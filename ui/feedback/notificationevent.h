#pragma once

#include "core/feeds/notification/notification.h"
#include "ui/toolkit/guardedpost.h"

#include <memory>

namespace brevane::feedback {

// Carries a fetched notification feed to the notification service.
using NotificationEvent =
    toolkit::PostedEvent<struct NotificationEventTag, std::shared_ptr<brevane::feeds::notification::Notification>>;

// The check handler: posts a fetched feed to the service while it still exists; a failed
// fetch posts nothing.
class NotificationFunctor {
public:
    explicit NotificationFunctor(std::shared_ptr<toolkit::GuardedTarget> target) : post_(std::move(target)) {}

    void operator()(bool success, std::shared_ptr<brevane::feeds::notification::Notification> feed) const
    {
        if (success && feed)
            post_(std::move(feed));
    }

private:
    toolkit::GuardedPost<NotificationEvent> post_;
};

} // namespace brevane::feedback
