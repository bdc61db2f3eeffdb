#include "core/site/query.h"

#include "core/site/names.h"
#include "core/site/scrape.h"
#include "core/http/fetch_page.h"

namespace brevane::core {

bool isAddressQuery(const std::string& query)
{
    return query.find("http://") != std::string::npos || query.find("https://") != std::string::npos;
}

PastedAddress readPastedAddress(const std::string& address)
{
    PastedAddress read;
    std::string headers;
    if (const auto fetched = http::fetchPage(address, headers, read.page); !fetched) {
        read.failure = fetched.reason();
        read.kind = fetched.kind();
        return read;
    }
    read.name = userNameFromPage(read.page);
    return read;
}

std::string queryToUserName(const std::string& query, std::string* failure, http::FailureKind* kind)
{
    if (!isAddressQuery(query))
        return isSafeUserName(query) ? query : std::string();
    PastedAddress read = readPastedAddress(query);
    if (read.kind != http::FailureKind::None) {
        if (failure)
            *failure = std::move(read.failure);
        if (kind)
            *kind = read.kind;
    }
    return read.name;
}

} // namespace brevane::core
