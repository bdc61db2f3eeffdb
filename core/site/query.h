#pragma once

#include "core/http/result.h"

#include <string>

namespace brevane::core {

// The user name a query from the add box stands for. A query without "http://" or
// "https://" is a name and comes back unchanged (empty when it is not a safe user
// name). Otherwise it is a pasted address, fetched as typed (https stays https) on the
// calling thread, and the name is read from the page (empty when it names no user); a
// fetch that fails is the failure.
http::Result<std::string> queryToUserName(const std::string& query);

// Whether a query is a pasted address rather than a name.
bool isAddressQuery(const std::string& query);

} // namespace brevane::core
