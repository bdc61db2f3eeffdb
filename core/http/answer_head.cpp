/*
 * Reads what the HTTP client needs from raw response header lines and decides where a redirect may
 * lead. statusOf and fieldValue each take one line. redirectTarget first resolves a Location
 * against the current URL, through resolveReference and withoutDotSegments. It then refuses other
 * schemes and any step down from https, and on request it also refuses other sites.
 */
#include "core/http/answer_head.h"

#include <boost/asio/error.hpp>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <vector>

namespace brevane::http {

namespace {

bool sameName(std::string_view a, std::string_view b)
{
    // The four-iterator std::equal is false when the lengths differ, so a prefix never counts as
    // the same name.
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

// A path with its "." and ".." segments taken out (RFC 3986, 5.2.4).
std::string withoutDotSegments(std::string_view path)
{
    std::vector<std::string_view> kept;
    std::size_t at = 0;
    // Using <= lets a trailing slash yield a final empty segment, so "/a/" keeps its end slash.
    while (at <= path.size()) {
        const auto slash = std::min(path.find('/', at), path.size());
        const auto segment = path.substr(at, slash - at);
        const bool last = slash == path.size();
        if (segment == "..") {
            // The first kept segment is the empty one before the leading slash, so ".." never
            // climbs above the root: "/../x" gives "/x".
            if (kept.size() > 1)
                kept.pop_back();
            // A final ".." or "." leaves a trailing slash, so "/a/b/.." becomes "/a/".
            if (last)
                kept.emplace_back();
        } else if (segment == ".") {
            if (last)
                kept.emplace_back();
        } else {
            kept.push_back(segment);
        }
        at = slash + 1;
    }
    std::string result;
    for (std::size_t i = 0; i < kept.size(); ++i)
        result.append(i == 0 ? "" : "/").append(kept[i]);
    return result.empty() || result.front() != '/' ? "/" + result : result;
}

bool hasScheme(std::string_view reference)
{
    const auto colon = reference.find(':');
    // A scheme needs a letter first and a colon after it, so "/a:b" and ":x" are read as relative
    // references.
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(reference[0])))
        return false;
    return std::all_of(reference.begin(), reference.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

// The whole address a Location names, read against the page that sent it (RFC 3986, 5.2).
std::string resolveReference(const Url& base, const std::string& reference)
{
    if (hasScheme(reference))
        return reference;
    const std::string origin = base.scheme + "://" + base.hostHeader();
    // A network-path reference such as "//host/p" takes only the scheme of the base.
    if (reference.rfind("//", 0) == 0)
        return base.scheme + ":" + reference;
    const auto pathEnd = std::min(reference.find_first_of("?#"), reference.size());
    const std::string_view path = std::string_view(reference).substr(0, pathEnd);
    const std::string rest = reference.substr(pathEnd);
    if (path.empty()) {
        if (!rest.empty() && rest.front() == '?')
            return origin + base.path + rest;
        return origin + base.target() + rest;
    }
    if (path.front() == '/')
        return origin + withoutDotSegments(path) + rest;
    // A relative path replaces everything after the base's last slash, so base /dir/page with
    // "img.png" gives /dir/img.png; with no slash, rfind yields npos and npos + 1 is 0, so the
    // directory is empty.
    const std::string directory = base.path.substr(0, base.path.rfind('/') + 1);
    return origin + withoutDotSegments(directory + std::string(path)) + rest;
}

} // namespace

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

int statusOf(std::string_view statusLine)
{
    if (statusLine.rfind("HTTP/", 0) != 0)
        return 0;
    const auto blank = statusLine.find(' ');
    // blank + 4 makes sure three characters follow the space.
    if (blank == std::string_view::npos || statusLine.size() < blank + 4)
        return 0;
    const auto digits = statusLine.substr(blank + 1, 3);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0');
}

std::optional<std::string> fieldValue(std::string_view line, std::string_view name)
{
    // The character right after the name must be the colon, so the line "Locations: x" is not the
    // field Location.
    if (line.size() <= name.size() || line[name.size()] != ':' || !sameName(line.substr(0, name.size()), name))
        return std::nullopt;
    const auto value = line.substr(name.size() + 1);
    const auto first = value.find_first_not_of(" \t");
    // CR and LF are trimmed with the blanks because lines arrive with their line ends.
    const auto last = value.find_last_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return std::string();
    return std::string(value.substr(first, last - first + 1));
}

Result<Url> redirectTarget(const Url& from, const std::string& location, bool sameHostOnly)
{
    namespace asio = boost::asio;
    // An empty Location is BadRedirect without any parsing.
    auto target = location.empty() ? std::nullopt : Url::tryParse(resolveReference(from, location));
    if (!target)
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
