#include "core/site/query.h"

#include "core/site/names.h"
#include "core/site/scrape.h"
#include "core/http/fetch_page.h"

namespace brevane::core {

bool isAddressQuery(const std::string& query)
{
    return query.find("http://") != std::string::npos || query.find("https://") != std::string::npos;
}

std::string queryToUserName(const std::string& query, std::string* failure, http::FailureKind* kind)
{
    if (!isAddressQuery(query))
        return isSafeUserName(query) ? query : std::string();
    std::string headers, body;
    if (const auto fetched = http::fetchPage(query, headers, body); !fetched) {
        if (failure)
            *failure = fetched.reason();
        if (kind)
            *kind = fetched.kind();
        return {};
    }
    return userNameFromPage(body);
}

} // namespace brevane::core
