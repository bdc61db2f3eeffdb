#pragma once

#include "core/http/fetch_page.h"
#include "core/store/photo.h"

#include <functional>
#include <memory>
#include <string>

namespace brevane::load {

// Asked while a fetch waits: yes ends it at once.
using StopCheck = std::function<bool()>;

// The whole response body of a thumbnail on the viewer site or an allowed content host (at most
// http::kThumbnailLimit), or an empty vector when it did not arrive whole; never null.
std::shared_ptr<store::Bytes> fetchBytes(const std::string& address, const StopCheck& stopped = {});

// A whole page or its failure: a body cut short, over its cap or refused is one.
http::Result<http::Page> fetchText(const std::string& address, const StopCheck& stopped = {});

} // namespace brevane::load
