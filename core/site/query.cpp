/*
 * Turns an add-box query into a user name, fetching a pasted address on the calling thread and
 * reading the name with userNameFromPage. readPastedAddress also passes the answering peer to
 * notePageFrom, which may decide the viewer's address kind; queryToUserName does not.
 */
#include "core/site/query.h"

#include "core/site/content_hosts.h"

#include "core/site/names.h"
#include "core/site/scrape.h"
#include "core/http/fetch_page.h"

namespace brevane::site {

bool isAddressQuery(const std::string& query)
{
    return query.find("http://") != std::string::npos || query.find("https://") != std::string::npos;
}

PastedAddress readPastedAddress(const std::string& address)
{
    PastedAddress read;
    auto fetched = http::fetchPage(address);
    if (!fetched) {
        read.failure = fetched.reason();
        read.kind = fetched.kind();
        return read;
    }
    // Only a page that arrived gets here, so a failed fetch never sets the viewer's kind.
    notePageFrom(fetched->peer);
    read.page = std::move(fetched->body);
    read.name = userNameFromPage(read.page);
    return read;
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

} // namespace brevane::site
