#pragma once

#include "core/feeds/advertisement/provider.h"
#include "ui/feedback/fetchad.h"
#include "ui/toolkit/guardedpost.h"

#include <memory>

namespace brevane::feedback {

// The outcome of the feed load, carried to the advertisement service.
struct LoadedFeed {
    brevane::feeds::advertisement::Provider::State state;
    std::shared_ptr<brevane::feeds::advertisement::Provider> provider;
};
using AdvertisementEvent = toolkit::PostedEvent<struct AdvertisementEventTag, LoadedFeed>;
// One request's advertisement with its banner, carried from the pool to the service.
using FetchedAdEvent = toolkit::PostedEvent<struct FetchedAdEventTag, FetchedAd>;

// The load handler: posts the outcome to the service while it still exists.
class AdvertisementFunctor {
public:
    explicit AdvertisementFunctor(std::shared_ptr<toolkit::GuardedTarget> target) : post_(std::move(target)) {}

    void operator()(brevane::feeds::advertisement::Provider::State state,
                    std::shared_ptr<brevane::feeds::advertisement::Provider> provider) const
    {
        post_({state, std::move(provider)});
    }

private:
    toolkit::GuardedPost<AdvertisementEvent> post_;
};

} // namespace brevane::feedback
