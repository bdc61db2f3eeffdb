/*
 * Builds the HTTP/1.0 request text: request line, Host, Accept, the optional fields,
 * additionalHeaders last, a blank line, then the content.
 */
#include "core/http/request.h"

namespace brevane::http {

std::string requestText(const Url& url, const Request& request, bool viaProxy)
{
    // Through a proxy the target is in absolute form, scheme and host before url.target(), so the
    // proxy knows where to go; directly it is url.target() alone.
    const std::string target = viaProxy ? url.scheme + "://" + url.hostHeader() + url.target() : url.target();
    std::string text = request.method + " " + target + " HTTP/1.0\r\n";
    text += "Host: " + url.hostHeader() + "\r\n";
    text += "Accept: */*\r\n";
    if (!request.content.empty()) {
        text += "Content-Length: " + std::to_string(request.content.size()) + "\r\n";
        if (!request.contentType.empty())
            text += "Content-Type: " + request.contentType + "\r\n";
    }
    if (!request.userAgent.empty())
        text += "User-Agent: " + request.userAgent + "\r\n";
    if (!request.connectionType.empty())
        text += "Connection: " + request.connectionType + "\r\n";
    text += request.additionalHeaders;
    text += "\r\n";
    text += request.content;
    return text;
}

} // namespace brevane::http
