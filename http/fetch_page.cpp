#include "http/fetch_page.h"

#include "http/client.h"
#include "http/user_agent.h"

namespace brevane::http {

bool fetchPage(const std::string& url, std::string& headers, std::string& body)
{
    Request request;
    request.connectionType.clear(); // no Connection header at all
    request.userAgent = userAgent;
    return get(url, request, headers, body);
}

} // namespace brevane::http
