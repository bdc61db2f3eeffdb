#include "core/site/query.h"

#include "core/site/names.h"
#include "core/site/scrape.h"
#include "core/http/fetch_page.h"

namespace brevane::core {

bool isAddressQuery(const std::string& query)
{
    return query.find("http://") != std::string::npos || query.find("https://") != std::string::npos;
}

http::Result<std::string> queryToUserName(const std::string& query)
{
    if (!isAddressQuery(query))
        return isSafeUserName(query) ? query : std::string();
    const auto fetched = http::fetchPage(query);
    if (!fetched)
        return fetched.failure();
    return userNameFromPage(fetched->body);
}

} // namespace brevane::core
