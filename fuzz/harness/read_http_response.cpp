#include "fuzz/harness/harness.h"
#include "fuzz/harness/require.h"

#include "core/http/answer_head.h"
#include "core/http/retry_after.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string>
#include <string_view>

namespace brevane::fuzz {

namespace {

// A character that would let an address add a header line or a second request.
bool breaksALine(char c)
{
    return static_cast<unsigned char>(c) <= ' ' || c == '\x7f';
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Where a redirect may lead, from a plain and a secure page, with and without the
// same-host rule: the request libcurl writes for it can only say what the location named.
void checkRedirect(const std::string& location, bool sameHostOnly)
{
    for (const char* page : {"http://127.0.0.1:8080/n/a/", "https://viewer.example/n/a/"}) {
        const auto from = *http::Url::tryParse(page);
        const auto target = http::redirectTarget(from, location, sameHostOnly);
        if (!target) {
            require(static_cast<bool>(target.error()), "a refused redirect without an error");
            continue;
        }
        require(target->scheme == "http" || target->scheme == "https", "a redirect to another scheme is followed");
        require(from.scheme == "http" || target->scheme == "https", "a redirect from https down to http is followed");
        const std::string wire = target->hostHeader() + target->target();
        require(std::none_of(wire.begin(), wire.end(), breaksALine), "a redirect's request could carry other lines");
        require(!target->host.empty(), "a redirect to no host is followed");
        if (sameHostOnly)
            require(lower(target->host) == lower(from.host), "a redirect to another host is followed");
    }
}

} // namespace

// The header lines of answers, split where libcurl splits them (after each line feed),
// read the way the client reads them itself: the status, a redirect's location (where it
// may lead) and a Retry-After (how long it holds us).
void readHttpResponse(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (std::size_t at = 0; at < input.size();) {
        const auto end = input.find('\n', at);
        const auto line = input.substr(at, end == std::string_view::npos ? std::string_view::npos : end + 1 - at);
        at += line.size();
        const int status = http::statusOf(line);
        require(status >= 0 && status <= 999, "a status of more than three digits");
        if (status != 0)
            continue;
        if (const auto location = http::fieldValue(line, "location")) {
            checkRedirect(*location, (size & 1) != 0);
        } else if (const auto retryAfter = http::fieldValue(line, "retry-after")) {
            const auto delay = http::retryDelay(*retryAfter);
            require(delay >= std::chrono::seconds(0) && delay <= std::chrono::seconds(60),
                    "a Retry-After holds us for longer than a minute");
        }
    }
}

} // namespace brevane::fuzz
