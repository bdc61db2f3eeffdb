#pragma once

#include "core/feeds/advertisement/provider.h"
#include "ui/feedback/guardedreceiver.h"

#include <QEvent>

#include <memory>

namespace Feedback {

// Carries the outcome of the feed load to the advertisement service.
class AdvertisementEvent : public QEvent {
public:
    static constexpr QEvent::Type eventType = static_cast<QEvent::Type>(QEvent::User + 5);

    AdvertisementEvent(brevane::advertisement::provider::State state,
                       std::shared_ptr<brevane::advertisement::provider> provider)
        : QEvent(eventType), state(state), provider(std::move(provider))
    {
    }

    const brevane::advertisement::provider::State state;
    const std::shared_ptr<brevane::advertisement::provider> provider;
};

// The load handler: posts the outcome to the service while it still exists.
class AdvertisementFunctor {
public:
    explicit AdvertisementFunctor(std::shared_ptr<GuardedReceiver> receiver) : receiver(std::move(receiver)) {}

    void operator()(brevane::advertisement::provider::State state,
                    std::shared_ptr<brevane::advertisement::provider> provider) const
    {
        receiver->post(new AdvertisementEvent(state, std::move(provider)));
    }

private:
    std::shared_ptr<GuardedReceiver> receiver;
};

} // namespace Feedback
