#pragma once

#include "core/http/result.h"

#include <string>

namespace brevane::site {

// The user name a query from the add box stands for. A query without "http://" or
// "https://" is a name and comes back unchanged (empty when it is not a safe user
// name). Otherwise it is a pasted address, fetched as typed (https stays https) on the
// calling thread, and the name is read from the page (empty when it names no user); a
// fetch that fails is the failure.
http::Result<std::string> queryToUserName(const std::string& query);

// What the page at a pasted address says, read once: the load of the user it names
// takes the page along (loadPastedUser) rather than fetching it again.
struct PastedAddress {
    std::string name;    // the user the page names; empty as queryToUserName gives it
    std::string failure; // why the page did not arrive; empty when it did
    http::FailureKind kind = http::FailureKind::None;
    std::string page; // the page, when it arrived
};
// Fetches `address` as typed on the calling thread.
PastedAddress readPastedAddress(const std::string& address);

// Whether a query is a pasted address rather than a name.
bool isAddressQuery(const std::string& query);

} // namespace brevane::site
