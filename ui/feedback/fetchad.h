#pragma once

#include "core/feeds/advertisement/instance.h"
#include "ui/feedback/ad.h"

#include <QImage>

#include <memory>

namespace Feedback {

// An advertisement with its banner still as an image: pictures for the screen are made on
// the GUI thread only.
struct FetchedAd {
    Ad ad;
    QImage banner;
};

// Fills the advertisement from the chosen entry and downloads its banner (pool thread).
// Invalid when `chosen` is null; valid without banner when the picture cannot be had.
FetchedAd fetchAd(std::shared_ptr<brevane::advertisement::instance> chosen);

} // namespace Feedback
