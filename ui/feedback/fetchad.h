#pragma once

#include "core/feeds/advertisement/instance.h"
#include "ui/feedback/ad.h"

#include <QImage>
#include <QSize>

#include <memory>
#include <string>

namespace brevane::feedback {

// An advertisement with its banner still as an image: pictures for the screen are made on
// the GUI thread only.
struct FetchedAd {
    Ad ad;
    QImage banner;
};

// A banner is shown at its own size; a larger one is decoded fitted into this box.
inline constexpr QSize kBannerBox(1024, 256);

// Fills the advertisement from the chosen entry and downloads its banner (pool thread),
// under the address rule of `site`, the feed's address (feeds::limits::siteRequest). The
// banner is read header first: one beyond the toolkit's picture bounds is refused (the
// reason logged), others are decoded fitted into kBannerBox.
// Invalid when `chosen` is null; valid without banner when the picture cannot be had.
FetchedAd fetchAd(std::shared_ptr<brevane::feeds::advertisement::Instance> chosen, const std::string& site);

} // namespace brevane::feedback
