#pragma once

#include <string>

namespace sample_site {

class SampleSite;

// Our own site's side of the sample site: the notification feed, the advertisement feed
// with its banner pictures, the thanks page and the analytics collector (each hit is kept
// in the request log). Addresses inside the feeds point at `site` itself.
void serveMakerSite(SampleSite& site);

inline constexpr char notificationFeedPath[] = "/files/notification/glimmet.xml";
inline constexpr char advertisementFeedPath[] = "/files/advertisement/glimmet.xml";
inline constexpr char thanksPath[] = "/thanks/";
inline constexpr char analyticsCollectorPath[] = "/__utm.gif";

std::string bannerPath(const std::string& id); // "/files/advertisement/<id>.jpg"

} // namespace sample_site
