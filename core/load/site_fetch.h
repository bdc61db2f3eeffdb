#pragma once

#include "core/http/fetch_page.h"
#include "core/store/photo.h"

#include <functional>
#include <memory>
#include <string>

namespace brevane::load {

// Asked while a fetch waits: yes ends it at once.
using StopCheck = std::function<bool()>;

// A thumbnail's bytes, or why there are none.
struct FetchedBytes {
    std::shared_ptr<store::Bytes> bytes = std::make_shared<store::Bytes>(); // never null
    std::string reason;   // when it did not arrive whole (empty after a stop)
    bool refused = false; // its address may never be fetched: skipped, not failed

    bool failed() const { return !reason.empty() && !refused; }
};

// The whole response body of a thumbnail on the viewer site or an allowed content host (at most
// http::kThumbnailLimit), or why it did not arrive whole.
FetchedBytes fetchBytes(const std::string& address, const StopCheck& stopped = {});

// A whole page of the viewer or its failure: a body cut short, over its cap or refused is
// one. The first page that arrives decides the viewer's address kind (site::notePageFrom).
http::Result<http::Page> fetchText(const std::string& address, const StopCheck& stopped = {});

} // namespace brevane::load
