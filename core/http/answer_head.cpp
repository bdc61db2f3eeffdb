#include "core/http/answer_head.h"

#include <boost/asio/error.hpp>

#include <algorithm>
#include <cctype>

namespace brevane::http {

namespace {

bool sameName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// The same host and port, or up from http to https on the same host (on the same port,
// or from the default one to the default one).
bool sameSite(const Url& from, const Url& to)
{
    if (!sameName(from.host, to.host))
        return false;
    if (from.effectivePort() == to.effectivePort())
        return true;
    return from.scheme == "http" && to.scheme == "https" && !from.portGiven && !to.portGiven;
}

} // namespace

int statusOf(std::string_view statusLine)
{
    if (statusLine.rfind("HTTP/", 0) != 0)
        return 0;
    const auto blank = statusLine.find(' ');
    if (blank == std::string_view::npos || statusLine.size() < blank + 4)
        return 0;
    const auto digits = statusLine.substr(blank + 1, 3);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0');
}

std::optional<std::string> fieldValue(std::string_view line, std::string_view name)
{
    if (line.size() <= name.size() || line[name.size()] != ':' || !sameName(line.substr(0, name.size()), name))
        return std::nullopt;
    const auto value = line.substr(name.size() + 1);
    const auto first = value.find_first_not_of(" \t");
    const auto last = value.find_last_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return std::string();
    return std::string(value.substr(first, last - first + 1));
}

Result<Url> redirectTarget(const Url& from, const std::string& location, bool sameHostOnly)
{
    namespace asio = boost::asio;
    auto target = Url::tryParse(location);
    if (location.empty() || !target)
        return ClientError::BadRedirect;
    if (target->scheme != "http" && target->scheme != "https")
        return Failure{asio::error::operation_not_supported};
    if (from.scheme == "https" && target->scheme != "https")
        return ClientError::InsecureRedirect;
    if (sameHostOnly && !sameSite(from, *target))
        return Failure{asio::error::operation_not_supported};
    return std::move(*target);
}

} // namespace brevane::http
