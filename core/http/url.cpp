/*
 * Splits an absolute address into scheme, host, port, path, query and fragment, returning nothing
 * for any space or control byte, a missing or malformed scheme, a missing "//", user info, a bad
 * port or a missing host. target and hostHeader rebuild the request target and Host header from
 * the parts, and slotKey joins the host with the effective port.
 */
#include "core/http/url.h"

#include <algorithm>
#include <cctype>

namespace brevane::http {
namespace {

bool unsafe(unsigned char c)
{
    // Covers every byte up to and including the space, plus DEL; bytes from 0x80 up pass.
    return c <= 0x20 || c == 0x7F;
}

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::optional<unsigned short> parsePort(const std::string& text)
{
    // Five digits at most keeps stoul from overflowing; "0" and "70000" still fail the range check
    // below.
    if (text.empty() || text.size() > 5 || !std::all_of(text.begin(), text.end(), ::isdigit))
        return std::nullopt;
    const unsigned long value = std::stoul(text);
    if (value == 0 || value > 65535)
        return std::nullopt;
    return static_cast<unsigned short>(value);
}

} // namespace

std::optional<Url> Url::tryParse(const std::string& text)
{
    // A space or a control character would split the request line or add header lines.
    if (std::any_of(text.begin(), text.end(), [](char c) { return unsafe(static_cast<unsigned char>(c)); }))
        return std::nullopt;

    Url url;
    const auto colon = text.find(':');
    if (colon == std::string::npos || colon == 0)
        return std::nullopt;
    url.scheme = lowerCase(text.substr(0, colon));
    if (!std::all_of(url.scheme.begin(), url.scheme.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
        }))
        return std::nullopt;
    // "http:/x" fails here; colon is always below the length, so the compare never starts past the
    // end.
    if (text.compare(colon + 1, 2, "//") != 0)
        return std::nullopt;

    // Skips the colon and the two slashes.
    std::size_t pos = colon + 3;
    // With no "/", "?" or "#" the authority runs to the end of the text.
    const std::size_t authorityEnd = std::min(text.find_first_of("/?#", pos), text.size());
    const std::string authority = text.substr(pos, authorityEnd - pos);
    if (authority.find('@') != std::string::npos)
        return std::nullopt;
    // "[::1]:8080" gives host "::1" and, from ":8080", port 8080; anything after "]" other than
    // ":port" is refused.
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string::npos)
            return std::nullopt;
        url.host = authority.substr(1, close - 1);
        const std::string rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':')
                return std::nullopt;
            const auto port = parsePort(rest.substr(1));
            if (!port)
                return std::nullopt;
            url.port = *port;
            url.portGiven = true;
        }
    } else {
        // Without brackets the first colon starts the port: "example.com:81" gives port 81; with
        // no colon the whole authority is the host.
        const auto portColon = authority.find(':');
        url.host = authority.substr(0, portColon);
        if (portColon != std::string::npos) {
            const auto port = parsePort(authority.substr(portColon + 1));
            if (!port)
                return std::nullopt;
            url.port = *port;
            url.portGiven = true;
        }
    }
    // "file:///path" has no host; every other address needs one.
    if (url.host.empty() && url.scheme != "file")
        return std::nullopt;

    pos = authorityEnd;
    // The fragment is cut first, so a "?" after "#" stays in it: "/a#b?c" gives path "/a" and no
    // query.
    const std::size_t fragmentAt = std::min(text.find('#', pos), text.size());
    if (fragmentAt < text.size())
        url.fragment = text.substr(fragmentAt + 1);
    const std::size_t queryAt = std::min(text.find('?', pos), fragmentAt);
    url.path = text.substr(pos, queryAt - pos);
    if (url.path.empty())
        url.path = "/";
    if (queryAt < fragmentAt) {
        url.hasQuery = true;
        url.query = text.substr(queryAt + 1, fragmentAt - queryAt - 1);
    }
    return url;
}

std::string Url::target() const
{
    return hasQuery ? path + "?" + query : path;
}

std::string Url::hostHeader() const
{
    std::string header;
    // Only a bracketed host can hold a colon, since unbracketed parsing stops at the first one, so
    // a colon means it needs its brackets back.
    if (host.find(':') != std::string::npos)
        header.append(1, '[').append(host).append(1, ']'); // an IPv6 address
    else
        header = host;
    if (portGiven)
        header += ":" + std::to_string(port);
    return header;
}

std::string slotKey(const Url& url)
{
    // An https address with no port gives "example.com:443".
    return url.host + ":" + std::to_string(url.effectivePort());
}

} // namespace brevane::http
